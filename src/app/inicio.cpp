#include "app/inicio.h"

#include "access/telas_acesso.h"
#include "access/tflogin.h"
#include "app/copiaautomatica.h"
#include "platform/ui/acaoprotegida.h"
#include "app/telas_configuracoes.h"
#include "common/conexao.h"
#include "common/configuracaolocal.h"
#include "common/utilitarios.h"
#include "app/tfcontaspagar.h"
#include "app/tfregistra.h"
#include "dialogs/calculadora.h"
#include "dialogs/nomestelas.h"
#include "dialogs/telas.h"
#include "payables/telas_despesas.h"
#include "registers/telas_cadastros.h"
#include "cheques/telas_cheques.h"
#include "receipts/telas_recibos.h"
#include "reports/telas_relatorios.h"
#include "payment/telas_pagamento.h"
#include "app/tfsplash.h"
#include "data/interacao.h"
#include "data/schema.h"
#include "data/tdm.h"
#include "data/tdmconf.h"
#include "data/datamodules.h"
#include "platform/db/dberror.h"
#include "platform/os/singleinstance.h"
#include "platform/ui/application.h"
#include "platform/ui/busycursor.h"
#include "platform/ui/fonts.h"
#include "platform/ui/modal.h"
#include "platform/ui/tfmensagem.h"
#include "platform/ui/tfmenssinnao.h"

#include <QTimer>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressBar>
#include <QTextStream>

namespace inicio {

namespace {

ProgressoInicio* g_splash = nullptr;

void mostrar(const QString& t) {
    if (g_splash)
        g_splash->texto(t);
}

// A local database that does not exist yet is offered to be created, instead of a bare connection error. Only
// a full path of this workstation: a name that is neither that nor "host:path" would land in the current
// folder.
void oferecerCriacao(const QString& caminho) {
    if (ClassificarCaminho(caminho) != TipoCaminho::Local || QFileInfo::exists(caminho) ||
        !QFileInfo(caminho).absoluteDir().exists())
        return;
    if (Pergunta(
            QStringLiteral("O banco de dados \"%1\" não existe.\nDeseja criar um novo banco de dados?").arg(caminho)) !=
        QMessageBox::Yes)
        return;
    schema::createDatabase(caminho, false);
}

void aplicar(TDm& dm, const Conexao& c) {
    dm.Database->databaseName = c.caminho;
    dm.Database->params = c.parametros;
}

void perguntarConfiguracao(TDm& dm) {
    if (Pergunta(QStringLiteral("Não foi possível conectar com o banco de dados.Deseja alterar as configurações de "
                                "conexão?")) != QMessageBox::Yes)
        return;
    TFRegistra registra;
    registra.PreencherDasConfiguracoes();
    execModal(&registra);
    if (ui::terminateRequested())
        return;
    aplicar(dm, MontarConexao(LerConexao(), dm.Database->databaseName, mostrar));
    // No second attempt here: the first dataset that opens connects with these settings.
}

} // namespace

void InstalarInteracao() {
    Interacao& i = interacao();
    i.mensagem = [](const QString& t) { Mensagem(t); };
    i.mensagemSimNao = [](const QString& t) { return MensagemSimNao(t); };
    i.caixaInformacao = [](const QString& t) { Informacao(t); };
    i.caixaErro = [](const QString& t) { Erro(t); };
    i.abrirDialogo = [](const QString& nome, QObject* contexto) { return telas::abrir(nome, nullptr, contexto); };
    ui::installBusyHooks();
}

void RegistrarTelas() {
    registrarTelasCadastros();
    registrarTelasAcesso();
    registrarTelasConfiguracoes();
    registrarTelasDespesas();
    registrarTelasPagamento();
    registrarTelasCheques();
    registrarTelasRecibos();
    registrarTelasRelatorios();
    telas::registrar(telas::nomes::TFCalculadora, [](QWidget* parent, QObject*) {
        calculadora::Abrir(parent);
        return 0;
    });
}

void Conectar(TDm& dm) {
    const auto configurar = [] {
        TFRegistra registra;
        execModal(&registra);
    };
    const DadosConexao dados = LerConexao(configurar);
    if (ui::terminateRequested())
        return;
    aplicar(dm, MontarConexao(dados, dm.Database->databaseName, mostrar));
    try {
        oferecerCriacao(dm.Database->databaseName);
        dm.Database->open();
    } catch (const std::exception&) {
        perguntarConfiguracao(dm);
        return;
    }
    AtualizarEsquema(*dm.Database);
}

void AtualizarEsquema(db::Database& database) {
    try {
        schema::upgrade(&database);
    } catch (const std::exception& e) {
        // The program still works on the old objects; the next start tries again.
        Erro(QStringLiteral("Não foi possível atualizar o banco de dados para a versão %1.\n")
                 .arg(schema::currentVersion()) +
             schema::textoDoErro(e));
    }
    // Once a day per workstation: the lists stay on their indexes as the tables grow.
    const QString hoje = QDate::currentDate().toString(Qt::ISODate);
    if (LerIni(QStringLiteral("ESTATISTICAS"), QStringLiteral("DATA")) == hoje)
        return;
    try {
        schema::refreshStatistics(&database);
        GravarIni(QStringLiteral("ESTATISTICAS"), QStringLiteral("DATA"), hoje);
    } catch (const std::exception&) {
        // Only a matter of speed; the next start tries again.
    }
}

bool LogarPorCodigo(const QString& codigo) {
    db::Dataset* q = Dmconf()->QUsuarioLogado;
    if (q->isEmpty())
        return true;
    bool ok = false;
    const int cod = codigo.trimmed().toInt(&ok);
    return ok && q->locate(QStringLiteral("CODUSUARIO"), cod);
}

void IniciarCopiaAutomatica(Partida& p) {
    if (!Dm() || !Dm()->Database->connected())
        return;
    p.copiaAutomatica = std::make_unique<CopiaAutomatica>();
    QObject::connect(p.copiaAutomatica.get(), &CopiaAutomatica::terminou, p.principal.get(),
                     [](bool ok, const QString& texto) {
                         if (ok)
                             Mensagem(texto);
                         else
                             Aviso(texto);
                     });
    copia::Acesso a;
    a.banco = Dm()->Database->databaseName;
    if (!Dm()->Database->param(QStringLiteral("user_name")).isEmpty())
        a.usuario = Dm()->Database->param(QStringLiteral("user_name"));
    a.senha = Dm()->Database->param(QStringLiteral("password"));
    try {
        p.copiaAutomatica->iniciarSeDevida(a);
    } catch (const std::exception& e) {
        Aviso(QString::fromUtf8(e.what()));
    }
}

Partida::Partida() = default;

Partida::~Partida() {
    // A backup still running is stopped before the connection it copies goes away.
    copiaAutomatica.reset();
    principal.reset();
    modulos.reset();
    g_splash = nullptr;
}

bool Partida::iniciar(const QStringList& argumentos) {
    unica = std::make_unique<os::SingleInstance>();
    if (!unica->start()) {
        // Said where a script or a terminal can read it: the open copy comes forward on this display.
        const QString motivo = QStringLiteral("O Contas a Pagar já está aberto nesta sessão; a janela aberta foi "
                                              "trazida para a frente.");
        QTextStream(stderr) << motivo << Qt::endl;
        Mensagem(motivo);
        return false;
    }
    const QString argumento = argumentos.value(1);
    const bool comArgumento = !argumento.isEmpty();
    ui::RegistrarFontes();
    InstalarInteracao();
    RegistrarTelas();

    splash = std::make_unique<TFSplash>();
    g_splash = splash.get();
    splash->Gauge1->setValue(0);
    splash->Gauge1->setMaximum(20);
    splash->show();
    QApplication::setApplicationDisplayName(QStringLiteral("Contas a Pagar"));
    splash->passo();
    splash->repintar();

    modulos = std::make_unique<DataModules>();
    DataModules::Opcoes opcoes;
    opcoes.progresso = splash.get();
    opcoes.conectar = &Conectar;
    opcoes.aoFalhar = [](const std::exception& e) { Erro(QString::fromUtf8(e.what())); };
    modulos->criar(opcoes);
    if (ui::terminateRequested())
        return false;

    principal = std::make_unique<TFContasPagar>(comArgumento);
    QObject::connect(unica.get(), &os::SingleInstance::activationRequested, principal.get(),
                     [p = principal.get()] { ui::bringToFront(p); });
    FMensSinNao();
    FMensagem();
    for (int i = 0; i < 7; ++i) {
        splash->passo();
        splash->repintar();
    }
    splash->close();
    g_splash = nullptr;

    // The user: the one the suite passed on the command line, or the one who logs in. A code that matches no
    // active user is not taken as anybody: the login is asked instead.
    db::Dataset* usuarios = Dmconf()->QUsuarioLogado;
    if (usuarios->active() && !usuarios->isEmpty() && (!comArgumento || !LogarPorCodigo(argumento))) {
        loginMostrado = true;
        TFLogin login;
        execModal(&login);
    }
    if (ui::terminateRequested())
        return false;
    principal->AtualizarUsuario();
    principal->show();
    IniciarCopiaAutomatica(*this);
    // The reminder reads its list once the main window is on the screen, never before.
    QTimer::singleShot(100, principal.get(), [p = principal.get()] { ui::protegido([p] { p->MostrarLembrete(); }); });
    return true;
}

int Executar(const QStringList& argumentos) {
    Partida partida;
    if (!partida.iniciar(argumentos))
        return 0;
    return QApplication::exec();
}

} // namespace inicio
