/*
 * Sets up the shared register search for employees. The declaration first opens
 * Dm()->QFuncionarios on FUNCIONARIOS with a fixed filter for rows of type FU or with no type,
 * ordered by NOME. New rows are stamped with TIPO FU, editing opens TFFuncionario, and restaurar
 * releases the query after the base restore.
 */
#include "registers/tfpesqfuncionario.h"

#include "data/tdm.h"
#include "platform/db/queries.h"
#include "platform/ui/modal.h"
#include "registers/tffuncionario.h"

namespace {
// Used both by the opening query and as filtroFixo, so the list starts and searches under the same
// type restriction.
const QString kFiltro = QStringLiteral("WHERE (TIPO='FU'OR TIPO IS NULL)");

PesquisaCadastro::Declaracao declaracao() {
    // Read before the list binds to it; released when it closes.
    db::AbrirTabela(Dm()->QFuncionarios, QStringLiteral("FUNCIONARIOS"), kFiltro, QStringLiteral("NOME"));
    PesquisaCadastro::Declaracao d;
    d.objeto = QStringLiteral("FPesqFuncionario");
    d.titulo = QStringLiteral("Funcionários");
    d.dataset = Dm()->QFuncionarios;
    d.tabela = QStringLiteral("FUNCIONARIOS");
    d.campo = QStringLiteral("NOME");
    d.filtroFixo = kFiltro;
    d.colunas = {{QStringLiteral("CODFUNCIONARIO"), QStringLiteral("Código"), 8},
                 {QStringLiteral("NOME"), QStringLiteral("Nome"), 40}};
    d.tabelaAcesso = QStringLiteral("Funcionarios");
    return d;
}
} // namespace

TFPesqFuncionario::TFPesqFuncionario(QWidget* parent) : PesquisaCadastro(declaracao(), parent) {}

void TFPesqFuncionario::abrirEdicao() {
    TFFuncionario f(this);
    execModal(&f);
}

// Rows created from this screen get TIPO FU, which keeps them inside kFiltro.
void TFPesqFuncionario::novoRegistro() { dataset_->field(QStringLiteral("TIPO"))->setValue(QStringLiteral("FU")); }

void TFPesqFuncionario::restaurar() {
    PesquisaCadastro::restaurar();
    // Released, not closed: the users screen's employee list stays filled.
    db::FecharQuery(dataset_);
}
