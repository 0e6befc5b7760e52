/*
 * Shows the tables of Dmconf()->QTabelas as a non-modal tool window beside the users screen. A
 * double click passes the current row's CODTABELA to TFUsuarios::AdicionarTabela, and editing
 * opens TFCadTabela in table mode.
 */
#include "access/tftabelas.h"

#include "access/tfcadtabela.h"
#include "access/tfusuarios.h"
#include "data/tdmconf.h"
#include "platform/ui/modal.h"
#include "platform/ui/utilitariosui.h"

namespace {
// One grid column, DESCRICAO, titled Tabela and 30 wide, taken from the TABELAS table.
PesquisaCadastro::Declaracao declaracao() {
    PesquisaCadastro::Declaracao d;
    d.objeto = QStringLiteral("FTabelas");
    d.titulo = QStringLiteral("Tabelas");
    d.dataset = Dmconf()->QTabelas;
    d.tabela = QStringLiteral("TABELAS");
    d.campo = QStringLiteral("DESCRICAO");
    d.colunas = {{QStringLiteral("DESCRICAO"), QStringLiteral("Tabela"), 30}};
    d.comPesquisa = false;
    d.ativar = false;
    d.inativosEmVermelho = false;
    d.buscaNaGrade = true;
    return d;
}
} // namespace

TFTabelas::TFTabelas(TFUsuarios* usuarios) : PesquisaCadastro(declaracao(), usuarios), usuarios_(usuarios) {
    setWindowFlag(Qt::Tool);
    setModal(false);
    resize(300, 460);
}

// The window is placed beside the users window on every show, after the base class has shown it.
void TFTabelas::showEvent(QShowEvent* e) {
    PesquisaCadastro::showEvent(e);
    if (usuarios_)
        PosicionarAoLado(this, usuarios_->window(), false);
}

void TFTabelas::abrirEdicao() {
    TFCadTabela f(false, this);
    execModal(&f);
}

// Without a users screen, a double click does nothing.
void TFTabelas::duploClique() {
    if (usuarios_)
        usuarios_->AdicionarTabela(dataset_->field(QStringLiteral("CODTABELA"))->asInteger());
}
