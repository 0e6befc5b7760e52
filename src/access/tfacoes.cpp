/*
 * Shows a non-modal tool window over QAcoes that lists the action types from TIPOACAO by their
 * description and searches within the grid. When shown, it places itself beside the users window
 * it was opened from. Editing opens TFCadAcao modally, and a double-click hands the row's
 * CODTIPOACAO to that users screen's AdicionarAcao. With a null users screen, both the positioning
 * and the double-click do nothing.
 */
#include "access/tfacoes.h"

#include "access/tfcadacao.h"
#include "access/tfusuarios.h"
#include "data/tdmconf.h"
#include "platform/ui/modal.h"
#include "platform/ui/utilitariosui.h"

namespace {
PesquisaCadastro::Declaracao declaracao() {
    PesquisaCadastro::Declaracao d;
    d.objeto = QStringLiteral("FAcoes");
    d.titulo = QStringLiteral("Ações");
    d.dataset = Dmconf()->QAcoes;
    d.tabela = QStringLiteral("TIPOACAO");
    d.campo = QStringLiteral("DESCRICAO");
    d.colunas = {{QStringLiteral("DESCRICAO"), QStringLiteral("Ação"), 30}};
    d.comPesquisa = false;
    d.ativar = false;
    d.inativosEmVermelho = false;
    d.buscaNaGrade = true;
    return d;
}
} // namespace

// The users screen is both the Qt parent and the target of double-clicks.
TFAcoes::TFAcoes(TFUsuarios* usuarios) : PesquisaCadastro(declaracao(), usuarios), usuarios_(usuarios) {
    setWindowFlag(Qt::Tool);
    setModal(false);
    resize(300, 460);
}

void TFAcoes::showEvent(QShowEvent* e) {
    PesquisaCadastro::showEvent(e);
    if (usuarios_)
        PosicionarAoLado(this, usuarios_->window(), true);
}

void TFAcoes::abrirEdicao() {
    TFCadAcao f(this);
    execModal(&f);
}

void TFAcoes::duploClique() {
    if (usuarios_)
        usuarios_->AdicionarAcao(dataset_->field(QStringLiteral("CODTIPOACAO"))->asInteger());
}
