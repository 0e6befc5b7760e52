/*
 * Prepares and tears down the datasets that the expense entry window works on, then runs that
 * window between the two steps. AbrirDespesas opens the active employees, an empty movement list,
 * the movement module's related datasets, and the active suppliers, payment plans and account
 * plans, advancing a progress window as it goes. FecharDespesas closes the same datasets and a few
 * more. AbrirEFecharDespesas is the order the code expects: open, run the entry modally, close.
 * The close also runs when the entry throws.
 */
#include "payables/abrirdespesas.h"

#include "dialogs/tfprogresso.h"
#include "data/tdm.h"
#include "data/tdmmovimento.h"
#include "payables/tfdespesasreceitas.h"
#include "platform/db/queries.h"
#include "platform/ui/modal.h"

#include <memory>

void AbrirDespesas(QWidget* parent) {
    // The busy cursor lasts until the function returns, so it covers every open below.
    db::BusyCursor ocupado;
    // The progress window is owned by the unique_ptr, so it is destroyed when the function returns
    // or throws.
    auto progresso = std::make_unique<TFProgresso>(parent);
    progresso->setMaximo(27);
    progresso->show();
    TDm* dm = Dm();
    TDmMovimento* mov = DmMovimento();
    db::AbrirTabela(dm->QFuncionarios, QStringLiteral("FUNCIONARIOS"),
                    QStringLiteral("WHERE  STATUS ='A' AND (TIPO='FU'OR TIPO IS NULL)"), QStringLiteral("NOME"));
    progresso->avancar();
    // The filter asks for rows whose code is null, so the list opens empty and is ready for a new
    // entry. last() then moves to its end.
    mov->FiltrarMovimentos(QStringLiteral("AND CODMOVIMENTO IS NULL"));
    mov->QMovimentos->open();
    mov->QMovimentos->last();
    progresso->avancar();
    // Each dataset is opened in list order, with one progress step after each.
    for (db::Dataset* d :
         {mov->QTotalMov, mov->QContasPagarReceber, mov->QParcelasContas, mov->QViewCheques, mov->QDocumentoMov,
          mov->QFornMov, mov->QDinheiro, mov->QDespesasReceitas, mov->QChContas, mov->QCheques, mov->QCFOP}) {
        d->open();
        progresso->avancar();
    }
    db::AbrirTabela(dm->QFornecedores, QStringLiteral("FORNECEDORES"), QStringLiteral("WHERE  STATUS ='A'"),
                    QStringLiteral("NOME"));
    db::AbrirTabela(dm->QPlanosPgto, QStringLiteral("PLANOSPAGAMENTO"), QStringLiteral("WHERE  STATUS ='A'"),
                    QStringLiteral("DESCRICAO"));
    db::AbrirTabela(mov->QPlanosDeContas, QStringLiteral("PLANOSDECONTAS"),
                    QStringLiteral("WHERE  TIPO ='P' AND FINANCEIRO IN('E', 'S')"), QStringLiteral("DESCRICAO"));
    progresso->avancar();
}

void FecharDespesas(QWidget* parent) {
    auto progresso = std::make_unique<TFProgresso>(parent);
    progresso->setMaximo(28);
    progresso->show();
    TDm* dm = Dm();
    TDmMovimento* mov = DmMovimento();
    // Each dataset is closed through db::FecharQuery, with one progress step after each.
    for (db::Dataset* d :
         {mov->QMovimentos, mov->QTotalMov, mov->QContasPagarReceber, mov->QParcelasContas, mov->QViewCheques,
          mov->QDocumentoMov, mov->QFornMov, mov->QDinheiro, mov->QDadosMov, mov->QChContas, mov->QCheques, mov->QCFOP,
          dm->QFornecedores, dm->QPlanosPgto, mov->QPlanosDeContas, dm->QTransportadora, dm->QFuncionarios}) {
        db::FecharQuery(d);
        progresso->avancar();
    }
}

int AbrirEFecharDespesas(QWidget* parent) {
    AbrirDespesas(parent);
    int r = 0;
    // If building or running the entry throws, the datasets are still closed and the exception is
    // passed on unchanged.
    try {
        TFDespesasReceitas f(parent);
        r = execModal(&f);
    } catch (...) {
        FecharDespesas(parent);
        throw;
    }
    FecharDespesas(parent);
    return r;
}
