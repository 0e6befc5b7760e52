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

// Text of a value for the log entries: rounded to two places and written in Brazilian Portuguese,
// so 1234.5 becomes "1.234,50".
QString valorTexto(double v) {
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(Arredondar(2, v), 'f', 2);
}

} // namespace

// Reopens the installment so it follows the current payment's CODPARCELA. It counts as settled
// only when PAGO is exactly "S", and no row gives false.
bool TDmAuxiliar::ParcelaDoPagamentoQuitada() {
    QAlteraParcela->close();
    QAlteraParcela->open();
    return !QAlteraParcela->isEmpty() &&
           QAlteraParcela->field(QStringLiteral("PAGO"))->asString() == QLatin1String("S");
}

// Empty when no payment is open; otherwise the movement module answers within the payment's own
// transaction.
QString TDmAuxiliar::ChequeAPagarDoPagamento() {
    db::Dataset* pg = QAlterarPagamentoParcela;
    if (!pg->active() || pg->isEmpty())
        return {};
    return modules_->dmMovimento->ChequeAPagarDoPagamento(pg->transaction(),
                                                          pg->field(QStringLiteral("CODPARCELAPGTO"))->asInteger());
}

// Empty when no payment is open or none was made together with it. The description is built only
// for a non-empty list.
QString TDmAuxiliar::PagamentosJuntosDoPagamento() {
    db::Dataset* pg = QAlterarPagamentoParcela;
    if (!pg->active() || pg->isEmpty())
        return {};
    TDmMovimento* mov = modules_->dmMovimento;
    const QList<int> juntos =
        mov->PagamentosJuntos(pg->transaction(), pg->field(QStringLiteral("CODPARCELAPGTO"))->asInteger());
    return juntos.isEmpty() ? QString() : mov->DescricaoDosPagamentos(pg->transaction(), juntos);
}

void TDmAuxiliar::EstornarPagamento(bool voltarParaAPagar, bool excluirChequeProprio) {
    db::Dataset* pg = QAlterarPagamentoParcela;
    // No payment open: returns silently, with nothing written or logged.
    if (!pg->active() || pg->isEmpty())
        return;
    db::Transaction* tr = pg->transaction();
    const int cod = pg->field(QStringLiteral("CODPARCELAPGTO"))->asInteger();
    // The payment and those made together with it: what they shared goes only with all of them.
    struct Estornado {
        int pagamento;
        QString parcela;
        double valor;
    };
    // The list starts with the opened payment; joint payments are appended inside the transaction.
    QList<Estornado> estornados{
        {cod, pg->field(QStringLiteral("CODPARCELA"))->asString(), pg->field(QStringLiteral("VALOR"))->asFloat()}};
    try {
        // Every step below runs in the payment dataset's transaction. Only the commit at the end
        // keeps them, so any exception before it leaves the guard uncommitted.
        db::TransactionGuard trabalho(tr);
        {
            TDmMovimento* mov = modules_->dmMovimento;
            for (int p : mov->PagamentosJuntos(tr, cod)) {
                const auto r = db::executeSql(
                    tr, QStringLiteral("SELECT CODPARCELA, VALOR FROM PARCELASPGTO WHERE CODPARCELAPGTO = :P"), {p});
                // A joint payment whose row is no longer found is skipped.
                if (!r.empty())
                    estornados.append({p, r[0].toString(), r[1].toDouble()});
            }
            // The opened installment is reopened in this transaction and marked unpaid through the
            // dataset. The joint ones are updated by SQL further down.
            if (voltarParaAPagar) {
                QAlteraParcela->close();
                QAlteraParcela->open();
                if (!QAlteraParcela->isEmpty()) {
                    QAlteraParcela->edit();
                    QAlteraParcela->field(QStringLiteral("PAGO"))->setValue(QStringLiteral("N"));
                    QAlteraParcela->post();
                }
            }
            for (const Estornado& e : estornados) {
                // Its cash rows, discount and links go; its cheque is given back.
                mov->DesfazerEfeitosDoPagamento(tr, e.pagamento, excluirChequeProprio);
                // The opened payment is deleted through its dataset so the dataset drops the row.
                // Joint payments are deleted by SQL.
                if (e.pagamento == cod) {
                    pg->deleteRecord();
                } else {
                    db::executeSql(tr, QStringLiteral("DELETE FROM PARCELASPGTO WHERE CODPARCELAPGTO = :P"),
                                   {e.pagamento});
                    if (voltarParaAPagar)
                        db::executeSql(
                            tr,
                            QStringLiteral("UPDATE PARCELASCONTAS SET PAGO = 'N' WHERE CODPARCELA = :P AND PAGO = 'S'"),
                            {e.parcela});
                }
                // Back on the open list the installment is no longer settled: its settlement's discount goes.
                if (voltarParaAPagar)
                    db::executeSql(
                        tr,
                        QStringLiteral("DELETE FROM DESCONTOPARCELA WHERE CODDESCONTOPARCELA IN (SELECT "
                                       "L.CODDESCONTOPARCELA FROM LINKDESCONTOPARCELEA L JOIN PARCELASPGTO "
                                       "PG ON (PG.CODPARCELAPGTO = L.CODPARCELAPGTO) WHERE PG.CODPARCELA = :P)"),
                        {e.parcela});
            }
            trabalho.commit();
        }
    } catch (...) {
        // Rolled back by now: what the screen shows must be what the server kept.
        QAlteraParcela->close();
        AbrirPagamento(cod);
        throw;
    }
    // After the commit the detail datasets are closed; pg stays open without its deleted row.
    QAlteraParcela->close();
    QLinkParcela->close();
    QDescontoParcela->close();
    // One log line per reversed payment, written only after the commit. For installment 7 at 240,
    // the line ends "PARCELA 7 NO VALOR DE 240,00".
    for (const Estornado& e : estornados)
        modules_->dmconf->GravarLog(QStringLiteral("ESTORNOU PGTO DE PARCELA DA PARCELA ") + e.parcela +
                                    QStringLiteral(" NO VALOR DE ") + valorTexto(e.valor));
}

bool TDmAuxiliar::CorrigirPagamento() {
    db::Dataset* pg = QAlterarPagamentoParcela;
    // Not editing: false, with no message.
    if (!pg->editing())
        return false;
    const double valor = pg->field(QStringLiteral("VALOR"))->asFloat();
    // Refused when null or when it rounds to 0.00: 0.004 is refused, 0.005 is kept.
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
    // Date taken before the post, to be written to the cash movement and the cash-book row.
    const QVariant data = pg->value(QStringLiteral("DATA"));
    bool escrito = false;
    try {
        db::TransactionGuard trabalho(tr);
        // Found with the values stored before the change.
        const QVariant livro = modules_->dmMovimento->LinhaDoLivroDoPagamento(tr, cod);
        // One value, rounded to four places, is written to the payment, MOVCAIXA and
        // CAIXAPARCELAS, so all three agree.
        pg->field(QStringLiteral("VALOR"))->setValue(Arredondar(4, valor));
        // A refused write leaves the row in edit with what was typed.
        pg->post();
        escrito = true;
        {
            db::executeSql(tr, QStringLiteral("UPDATE MOVCAIXA SET VALOR = :V, DATA = :D WHERE CODPARCELAPGTO = :C"),
                           {Arredondar(4, valor), data, cod});
            // The cash-book row is updated only when LinhaDoLivroDoPagamento found one.
            if (!livro.isNull())
                db::executeSql(tr,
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
