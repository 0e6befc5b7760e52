/*
 * Finds and removes the cash-book rows tied to a payment, working inside a transaction the caller
 * supplies. linhaDoLivro matches a row by supplier description, movement type, payment form, day
 * and amount, then keeps the row nearest in time. Its result is meant for excluir, which runs the
 * movement module's delete statement for the payment and then deletes that row.
 */
#include "payment/caixapagamento.h"

#include "common/utilitarios.h"
#include "data/tdmmovimento.h"
#include "platform/db/statement.h"

#include <limits>

namespace caixapagamento {

QVariant linhaDoLivro(db::Transaction* tr, const QString& fornecedor, const Pagamento& p) {
    QString forma = QStringLiteral("DINHEIRO");
    // For a cheque payment, a linked cheque of type 'R' means no book row exists, so null is
    // returned before any search.
    if (p.tipo == QLatin1String("C")) {
        // Own cheques go to the book as "CHEQUE"; a portfolio cheque passed on does not go at all.
        const auto proprio = db::executeSql(tr,
                                            QStringLiteral("SELECT COUNT(*) FROM CHPARCELAS CP JOIN CHEQUES C ON "
                                                           "(C.CODCHEQUE = CP.CODCHEQUE) WHERE CP.CODPARCELAPGTO = :P "
                                                           "AND C.TIPO = 'R'"),
                                            {p.codigo});
        if (!proprio.empty() && proprio[0].toInt() > 0)
            return {};
        forma = QStringLiteral("CHEQUE");
    }
    // The stored value must lie within 0.00005 of the amount passed through Arredondar(4, ...). So
    // 10.5 matches 10.50004 but not 10.5001.
    const auto linhas = db::selectSql(tr,
                                      QStringLiteral("SELECT CODCXPARCELA, HORA FROM CAIXAPARCELAS WHERE DESCRICAO = :D "
                                                     "AND TIPOMOV = 'PAGAMENTO' AND FORMAPGTO = :F AND DATA = :DT "
                                                     "AND ABS(VALOR - :V) < 0.00005"),
                                      {fornecedor, forma, p.data, Arredondar(4, p.valor)});
    QVariant melhor;
    int distancia = std::numeric_limits<int>::max();
    for (const auto& l : linhas) {
        const QTime h = l[1].toTime();
        // When either time is invalid, the distance is max-1. It still beats the starting max, so
        // such a row is chosen when no time can be compared, but any row with valid times wins
        // over it. On ties the first row is kept.
        const int d = h.isValid() && p.hora.isValid() ? qAbs(h.secsTo(p.hora)) : std::numeric_limits<int>::max() - 1;
        if (d < distancia) {
            distancia = d;
            melhor = l[0];
        }
    }
    return melhor;
}

void excluir(db::Transaction* tr, int codParcelaPgto, const QVariant& codCxParcela) {
    // The statement text is borrowed from the dataset, trimmed, and stripped of trailing
    // semicolons, then executed with the payment code as its only parameter.
    QString sql = DmMovimento()->QDeletePgtoCx->sqlText().trimmed();
    while (sql.endsWith(QLatin1Char(';')))
        sql.chop(1);
    db::executeSql(tr, sql, {codParcelaPgto});
    // A null row, for example when linhaDoLivro found none, skips the second delete.
    if (!codCxParcela.isNull())
        db::executeSql(tr, QStringLiteral("DELETE FROM CAIXAPARCELAS WHERE CODCXPARCELA = :C"), {codCxParcela});
}

} // namespace caixapagamento
