/*
 * Sets up the shared register search for cities over Dm()->QCidades, searched by DESCRICAO and
 * shown with code, description and state columns. The constructor rereads the DmLk state lookup,
 * and editing opens TFCidades modally.
 */
#include "registers/tfpesqcidades.h"

#include "data/tdm.h"
#include "data/tdmlk.h"
#include "platform/ui/modal.h"
#include "registers/tfcidades.h"

namespace {
PesquisaCadastro::Declaracao declaracao() {
    PesquisaCadastro::Declaracao d;
    d.objeto = QStringLiteral("FPesqCidades");
    d.titulo = QStringLiteral("Cidades");
    d.dataset = Dm()->QCidades;
    d.tabela = QStringLiteral("CIDADES");
    d.campo = QStringLiteral("DESCRICAO");
    d.colunas = {{QStringLiteral("CODCIDADE"), QStringLiteral("Código"), 8},
                 {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 34},
                 {QStringLiteral("LKUF"), QStringLiteral("U.F."), 5}};
    d.buscaNaGrade = true;
    d.excluir = true;
    return d;
}
} // namespace

TFPesqCidades::TFPesqCidades(QWidget* parent) : PesquisaCadastro(declaracao(), parent) {
    db::Dataset* ufs = DmLk()->QLKUf;
    // The lookup is closed and then reopened, unlike the guarded open used elsewhere, so it is
    // reread even when it is already active.
    ufs->close();
    ufs->open();
}

void TFPesqCidades::abrirEdicao() {
    TFCidades f(this);
    execModal(&f);
}
