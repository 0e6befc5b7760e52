/*
 * Owns the program's data modules and exposes the current holder through global accessors. criar
 * builds the modules in a fixed order, each one allocated and then initialised. When aoFalhar is
 * set, it receives any exception, so later modules are still built. destruir deletes the modules
 * in reverse order, and texto, passo and repintar forward to the progress object only when one is
 * present.
 */
#include "data/datamodules.h"

#include "data/progresso.h"
#include "data/tdm.h"
#include "data/tdmauxiliar.h"
#include "data/tdmconf.h"
#include "data/tdmconsultas.h"
#include "data/tdmlk.h"
#include "data/tdmmovimento.h"
#include "data/tdmutils.h"

namespace {
// The holder read by the free accessors below. It is set by construction and by criar, and cleared
// only when that same holder is destroyed.
DataModules* g_atual = nullptr;
}

DataModules::DataModules(QObject* parent) : QObject(parent) { g_atual = this; }

DataModules::~DataModules() {
    destruir();
    if (g_atual == this)
        g_atual = nullptr;
}

DataModules* DataModules::atual() { return g_atual; }

void DataModules::criar(const Opcoes& opcoes) {
    g_atual = this;
    progresso = opcoes.progresso;
    // Without aoFalhar, an exception from one step leaves criar at once and the later modules stay
    // unset.
    const auto passo = [&](auto&& fazer) {
        if (!opcoes.aoFalhar) {
            fazer();
            return;
        }
        try {
            fazer();
        } catch (const std::exception& e) {
            opcoes.aoFalhar(e);
        }
    };
    dm = new TDm(this);
    passo([&] { dm->criar(opcoes); });
    dmconf = new TDmconf(this);
    passo([&] { dmconf->criar(); });
    dmUtils = new TDmUtils(this);
    passo([&] { dmUtils->criar(); });
    dmLk = new TDmLk(this);
    passo([&] { dmLk->criar(); });
    dmAuxiliar = new TDmAuxiliar(this);
    passo([&] { dmAuxiliar->criar(); });
    dmConsultas = new TDmConsultas(this);
    passo([&] { dmConsultas->criar(); });
    dmMovimento = new TDmMovimento(this);
    passo([&] { dmMovimento->criar(); });
}

void DataModules::destruir() {
    // Reverse order; the connection goes last, rolling back whatever was left uncommitted.
    delete dmMovimento;
    dmMovimento = nullptr;
    delete dmConsultas;
    dmConsultas = nullptr;
    delete dmAuxiliar;
    dmAuxiliar = nullptr;
    delete dmLk;
    dmLk = nullptr;
    delete dmUtils;
    dmUtils = nullptr;
    delete dmconf;
    dmconf = nullptr;
    delete dm;
    dm = nullptr;
}

void DataModules::texto(const QString& t) {
    if (progresso)
        progresso->texto(t);
}
void DataModules::passo() {
    if (progresso)
        progresso->passo();
}
void DataModules::repintar() {
    if (progresso)
        progresso->repintar();
}

// Each accessor returns null when no holder is current or its module has not been created yet.
TDm* Dm() { return g_atual ? g_atual->dm : nullptr; }
TDmconf* Dmconf() { return g_atual ? g_atual->dmconf : nullptr; }
TDmUtils* DmUtils() { return g_atual ? g_atual->dmUtils : nullptr; }
TDmLk* DmLk() { return g_atual ? g_atual->dmLk : nullptr; }
TDmAuxiliar* DmAuxiliar() { return g_atual ? g_atual->dmAuxiliar : nullptr; }
TDmConsultas* DmConsultas() { return g_atual ? g_atual->dmConsultas : nullptr; }
TDmMovimento* DmMovimento() { return g_atual ? g_atual->dmMovimento : nullptr; }
