// Reversal and correction of a payment from the paid-accounts list.
#include "data/tdmauxiliar.h"

#include "common/utilitarios.h"
#include "data/interacao.h"
#include "data/tdmconf.h"
#include "data/tdmmovimento.h"
#include "platform/db/statement.h"
#include "platform/db/transactionguard.h"

#include <QLocale>

namespace {

QString valorTexto(double v) {
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(Arredondar(2, v), 'f', 2);
}

} // namespace

bool TDmAuxiliar::ParcelaDoPagamentoQuitada() {
    QAlteraParcela->close();
    QAlteraParcela->open();
    return !QAlteraParcela->isEmpty() &&
           QAlteraParcela->field(QStringLiteral("PAGO"))->asString() == QLatin1String("S");
}

QString TDmAuxiliar::ChequeAPagarDoPagamento() {
    db::Dataset* pg = QAlterarPagamentoParcela;
    if (!pg->active() || pg->isEmpty())
        return {};
    return modules_->dmMovimento->ChequeAPagarDoPagamento(
        pg->transaction(), pg->field(QStringLiteral("CODPARCELAPGTO"))->asInteger());
}

void TDmAuxiliar::EstornarPagamento(bool voltarParaAPagar, bool excluirChequeProprio) {
    db::Dataset* pg = QAlterarPagamentoParcela;
    if (!pg->active() || pg->isEmpty())
        return;
    db::Transaction* tr = pg->transaction();
    const int cod = pg->field(QStringLiteral("CODPARCELAPGTO"))->asInteger();
    const QString parcela = pg->field(QStringLiteral("CODPARCELA"))->asString();
    const double valor = pg->field(QStringLiteral("VALOR"))->asFloat();
    try {
        db::TransactionGuard trabalho(tr);
        {
            TDmMovimento* mov = modules_->dmMovimento;
            if (voltarParaAPagar) {
                QAlteraParcela->close();
                QAlteraParcela->open();
                if (!QAlteraParcela->isEmpty()) {
                    QAlteraParcela->edit();
                    QAlteraParcela->field(QStringLiteral("PAGO"))->setValue(QStringLiteral("N"));
                    QAlteraParcela->post();
                }
            }
            // The discount given with this payment goes with it (its link follows by cascade).
            db::executeSql(
                tr,
                QStringLiteral(
                    "DELETE FROM DESCONTOPARCELA WHERE CODDESCONTOPARCELA IN (SELECT "
                    "L.CODDESCONTOPARCELA FROM LINKDESCONTOPARCELEA L WHERE L.CODPARCELAPGTO = :C)"),
                {cod});
            db::executeSql(tr, QStringLiteral("DELETE FROM LINKDESCONTOPARCELEA WHERE CODPARCELAPGTO = :C"),
                           {cod});
            // Its cash rows and links go; its cheque is given back.
            mov->DesfazerEfeitosDoPagamento(tr, cod, excluirChequeProprio);
            pg->deleteRecord();
            trabalho.commit();
        }
    } catch (...) {
        // Rolled back by now: what the screen shows must be what the server kept.
        QAlteraParcela->close();
        AbrirPagamento(cod);
        throw;
    }
    QAlteraParcela->close();
    QLinkParcela->close();
    QDescontoParcela->close();
    modules_->dmconf->GravarLog(QStringLiteral("ESTORNOU PGTO DE PARCELA DA PARCELA ") + parcela +
                                QStringLiteral(" NO VALOR DE ") + valorTexto(valor));
}

bool TDmAuxiliar::CorrigirPagamento() {
    db::Dataset* pg = QAlterarPagamentoParcela;
    if (!pg->editing())
        return false;
    const double valor = pg->field(QStringLiteral("VALOR"))->asFloat();
    if (pg->field(QStringLiteral("VALOR"))->isNull() || Arredondar(2, valor) <= 0) {
        aviso::CaixaInformacao(QStringLiteral("O valor do pagamento deve ser maior que zero."));
        return false;
    }
    if (pg->field(QStringLiteral("DATA"))->isNull()) {
        aviso::CaixaInformacao(QStringLiteral("Informe a data do pagamento."));
        return false;
    }
    db::Transaction* tr = pg->transaction();
    const int cod = pg->field(QStringLiteral("CODPARCELAPGTO"))->asInteger();
    const QString parcela = pg->field(QStringLiteral("CODPARCELA"))->asString();
    const QVariant data = pg->value(QStringLiteral("DATA"));
    bool escrito = false;
    try {
        db::TransactionGuard trabalho(tr);
        // Found with the values stored before the change.
        const QVariant livro = modules_->dmMovimento->LinhaDoLivroDoPagamento(tr, cod);
        pg->field(QStringLiteral("VALOR"))->setValue(Arredondar(4, valor));
        // A refused write leaves the row in edit with what was typed.
        pg->post();
        escrito = true;
        {
            db::executeSql(
                tr, QStringLiteral("UPDATE MOVCAIXA SET VALOR = :V, DATA = :D WHERE CODPARCELAPGTO = :C"),
                {Arredondar(4, valor), data, cod});
            if (!livro.isNull())
                db::executeSql(
                    tr,
                    QStringLiteral("UPDATE CAIXAPARCELAS SET VALOR = :V, DATA = :D WHERE CODCXPARCELA = :L"),
                    {Arredondar(4, valor), data, livro});
            trabalho.commit();
        }
    } catch (...) {
        // The payment row was written and is rolled back by now: show it as the server has it.
        if (escrito)
            AbrirPagamento(cod);
        throw;
    }
    modules_->dmconf->GravarLog(QStringLiteral("ALTEROU PGTO DE PARCELA DA PARCELA ") + parcela);
    return true;
}
