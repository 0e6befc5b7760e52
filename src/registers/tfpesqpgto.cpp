/*
 * Sets up the shared register search for payment plans over Dm()->QPlanosPgto, searched by
 * DESCRICAO with pesquisaAoDigitar set. The constructor opens Dm()->QDias when inactive; that is
 * the dataset TFPlanoPgto binds its days grid to. Editing opens TFPlanoPgto.
 */
#include "registers/tfpesqpgto.h"

#include "data/tdm.h"
#include "platform/ui/modal.h"
#include "registers/tfplanopgto.h"

namespace {
PesquisaCadastro::Declaracao declaracao() {
    PesquisaCadastro::Declaracao d;
    d.objeto = QStringLiteral("FPesqPgto");
    d.titulo = QStringLiteral("Planos de Pagamento");
    d.dataset = Dm()->QPlanosPgto;
    d.tabela = QStringLiteral("PLANOSPAGAMENTO");
    d.campo = QStringLiteral("DESCRICAO");
    d.colunas = {{QStringLiteral("CODPLANOPGTO"), QStringLiteral("Código"), 8},
                 {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 40}};
    d.pesquisaAoDigitar = true;
    return d;
}
} // namespace

TFPesqPgto::TFPesqPgto(QWidget* parent) : PesquisaCadastro(declaracao(), parent) {
    db::Dataset* dias = Dm()->QDias;
    if (!dias->active())
        dias->open();
}

void TFPesqPgto::abrirEdicao() {
    TFPlanoPgto f(this);
    execModal(&f);
}
