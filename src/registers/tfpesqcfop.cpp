/*
 * Sets up the shared register search for fiscal operation codes. It declares the DmMovimento CFOP
 * dataset, table, DESCRICAO as the search field and one description column. Editing opens the
 * TFCFOP form modally.
 */
#include "registers/tfpesqcfop.h"

#include "data/tdmmovimento.h"
#include "platform/ui/modal.h"
#include "registers/tfcfop.h"

namespace {
PesquisaCadastro::Declaracao declaracao() {
    PesquisaCadastro::Declaracao d;
    d.objeto = QStringLiteral("FPesqCFOP");
    d.titulo = QStringLiteral("C.F.O.P.");
    d.dataset = DmMovimento()->QCFOP;
    d.tabela = QStringLiteral("CFOP");
    d.campo = QStringLiteral("DESCRICAO");
    d.colunas = {{QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 40}};
    d.ativar = false;
    d.inativosEmVermelho = false;
    return d;
}
} // namespace

TFPesqCFOP::TFPesqCFOP(QWidget* parent) : PesquisaCadastro(declaracao(), parent) {}

void TFPesqCFOP::abrirEdicao() {
    TFCFOP f(this);
    execModal(&f);
}
