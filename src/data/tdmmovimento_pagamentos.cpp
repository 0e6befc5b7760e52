// The business steps of paying: the screens ask and show, these write.
#include "data/interacao.h"
#include "data/tdmauxiliar.h"
#include "data/tdmmovimento.h"

#include "common/utilitarios.h"
#include "platform/db/dberror.h"
#include "platform/db/statement.h"
#include "platform/db/transactionguard.h"

#include <QLocale>
#include <QString>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

using db::Dataset;

namespace {

// Amounts compared as the payment screens compare them: two places, halves to even.
qint64 centavos(double v) { return qRound64(Arredondar(2, v) * 100); }

// Brazilian format with two decimals after rounding to cents, e.g. 1234.5 shows as 1.234,50.
QString valorTexto(double v) {
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(Arredondar(2, v), 'f', 2);
}

// Adds VALOR over every row through rowValue by column index; a closed dataset sums to 0.
double soma(const Dataset* d) {
    if (!d->active())
        return 0;
    const int v = d->field(QStringLiteral("VALOR"))->index();
    double s = 0;
    for (int r = 0; r < d->recordCount(); ++r)
        s += d->rowValue(r, v).toDouble();
    return s;
}

} // namespace

// Supplier name of the current payable row. lancarCaixaDoPagamento passes it to
// LancarCaixaParcela, and procurarNoLivro later matches cash-book rows on it through DESCRICAO.
QString TDmMovimento::fornecedorAtual() const { return QContasPagar->field(QStringLiteral("FORNECEDOR"))->asString(); }

// Appends a payment of the given type (D for cash, C for cheque here) with the amount rounded to
// four places, and returns CODPARCELAPGTO as the row holds it after Gravar.
int TDmMovimento::RegistrarPagamento(double valor, const QString& tipo) {
    QPagamento->open();
    QPagamento->append();
    QPagamento->field(QStringLiteral("VALOR"))->setValue(Arredondar(4, valor));
    QPagamento->field(QStringLiteral("TIPO"))->setValue(tipo);
    Gravar(QPagamento);
    return QPagamento->field(QStringLiteral("CODPARCELAPGTO"))->asInteger();
}

// Writes the cash-book row first, then links it to the payment, so a later removal finds the row
// through CAIXAPARCELASPGTO instead of matching its values.
void TDmMovimento::lancarCaixaDoPagamento(int codParcelaPgto, double valor, const QString& forma) {
    LancarCaixaParcela(fornecedorAtual(), QStringLiteral("PAGAMENTO"), Arredondar(4, valor), forma);
    ligarLivro({codParcelaPgto});
}

void TDmMovimento::ligarLivro(const QList<int>& pagamentos) {
    // The row taken is QCxParcela's current one, so this must follow the LancarCaixaParcela call
    // that wrote it; each payment in the list gets its own link to that single row.
    const QVariant linha = QCxParcela->value(QStringLiteral("CODCXPARCELA"));
    for (int pgto : pagamentos)
        db::executeSql(TsMovimento,
                       QStringLiteral("INSERT INTO CAIXAPARCELASPGTO (CODCXPARCELA, CODPARCELAPGTO) VALUES (:L, :P)"),
                       {linha, pgto});
}

// Order: the payment, its linked cash-book row, then its cash movement; the new payment's code is
// returned.
int TDmMovimento::PagarEmDinheiro(double valor) {
    const int cod = RegistrarPagamento(valor, QStringLiteral("D"));
    lancarCaixaDoPagamento(cod, valor, QStringLiteral("DINHEIRO"));
    GerarMovCaixaPgto(cod);
    return cod;
}

// The own cheque is QCheques' current row, and its VALOR becomes the payment amount. The cash
// movement comes before the book row here, and the cheque is linked last.
int TDmMovimento::PagarComChequeProprio() {
    const QVariant codCheque = QCheques->value(QStringLiteral("CODCHEQUE"));
    const double valor = QCheques->field(QStringLiteral("VALOR"))->asFloat();
    const int cod = RegistrarPagamento(valor, QStringLiteral("C"));
    GerarMovCaixaPgto(cod);
    lancarCaixaDoPagamento(cod, valor, QStringLiteral("CHEQUE"));
    VincularCheque(codCheque, cod);
    QViewChParcelas->reopen();
    return cod;
}

// The portfolio cheque is passed on before any payment is recorded, so a lock conflict or a cheque
// no longer in the portfolio aborts with nothing written by this method.
int TDmMovimento::PagarComChequeCarteira(bool depositar) {
    const QVariant codCheque = QPesquisaCheques->value(QStringLiteral("CODCHEQUE"));
    const double valor = QPesquisaCheques->field(QStringLiteral("VALOR"))->asFloat();
    repassarCheque(codCheque, depositar);
    // A customer's cheque passed on is no cash: no cash-book row, no cash movement.
    const int cod = RegistrarPagamento(valor, QStringLiteral("C"));
    VincularCheque(codCheque, cod);
    QViewChParcelas->reopen();
    return cod;
}

// The pass-on is written down with what the cheque was before (CHREPASSES), so that whichever workstation
// later removes or reverses the payment gives it back exactly; while that row exists the cheque is out of the
// portfolio.
void TDmMovimento::repassarCheque(const QVariant& codCheque, bool depositar) {
    // The cheque number is only for messages; its code stands in when the search list is closed or
    // empty.
    const int cod = codCheque.toInt();
    const QString numero = QPesquisaCheques->active() && !QPesquisaCheques->isEmpty()
                               ? QPesquisaCheques->field(QStringLiteral("NRCHEQUE"))->asString().trimmed()
                               : QString::number(cod);
    // Another workstation may be passing the same cheque on: its row is locked first, then the cheque must
    // still be in the portfolio as committed now.
    try {
        // WITH LOCK holds the cheque's row for this transaction; a conflict means another
        // transaction holds it, and the user is told before AbortError ends the step.
        db::selectSql(TsMovimento, QStringLiteral("SELECT CODCHEQUE FROM CHEQUES WHERE CODCHEQUE = :C WITH LOCK"),
                      {cod});
    } catch (const db::LockConflictError&) {
        aviso::CaixaErro(u"O cheque nº %1 está sendo usado em outra estação neste momento. Nada foi gravado com "
                         "ele; escolha outro cheque."_s.arg(numero));
        throw db::AbortError();
    }
    const auto naCarteira = db::executeSql(
        TsMovimento, QStringLiteral("SELECT COUNT(*) FROM SPCHEQUESRECEBER WHERE CODCHEQUE = :C"), {cod});
    // An empty answer or a count of 0 means the cheque is no longer listed as receivable.
    if (naCarteira.empty() || naCarteira[0].toInt() == 0) {
        aviso::CaixaErro(u"O cheque nº %1 já foi usado e não está mais em carteira (repassado ou depositado, "
                         "talvez em outra estação). Nada foi gravado com ele; escolha outro cheque."_s.arg(numero));
        throw db::AbortError();
    }
    // DEPOSITADO as it was, kept so that devolverACarteira can write it back.
    const auto antes =
        db::executeSql(TsMovimento, QStringLiteral("SELECT DEPOSITADO FROM CHEQUES WHERE CODCHEQUE = :C"), {cod});
    const QVariant depositadoAntes = antes.empty() ? QVariant() : antes[0];
    // DEPOSITONOVO takes N when nothing was deposited here, S when a new deposit row was inserted,
    // A when an existing row's date was moved, with DATAANTERIOR holding the old date.
    QString deposito = QStringLiteral("N");
    QVariant dataAnterior;
    if (depositar) {
        const auto dep = db::executeSql(
            TsMovimento, QStringLiteral("SELECT DATADEPOSITO FROM CHDEPOSITADOS WHERE CODCHEQUE = :C"), {cod});
        // No deposit row yet: one is inserted dated today.
        if (dep.empty()) {
            deposito = QStringLiteral("S");
            db::executeSql(TsMovimento,
                           QStringLiteral("INSERT INTO CHDEPOSITADOS (CODCHEQUE, DATADEPOSITO) VALUES (:C, :D)"),
                           {cod, QDate::currentDate()});
        } else {
            // A cheque that came back keeps its deposit row; its date is restored when it returns.
            deposito = QStringLiteral("A");
            dataAnterior = dep[0];
            db::executeSql(TsMovimento,
                           QStringLiteral("UPDATE CHDEPOSITADOS SET DATADEPOSITO = :D WHERE CODCHEQUE = :C"),
                           {QDate::currentDate(), cod});
        }
        // Any deposit, new or moved, marks the cheque deposited.
        db::executeSql(TsMovimento, QStringLiteral("UPDATE CHEQUES SET DEPOSITADO = 'S' WHERE CODCHEQUE = :C"), {cod});
    }
    // One CHREPASSES row per pass-on holds everything devolverACarteira needs to undo it.
    db::executeSql(TsMovimento,
                   QStringLiteral("INSERT INTO CHREPASSES (CODCHEQUE, DATA, DEPOSITONOVO, DATAANTERIOR, "
                                  "DEPOSITADOANTERIOR) VALUES (:C, :D, :N, :A, :P)"),
                   {cod, QDate::currentDate(), deposito, dataAnterior, depositadoAntes});
    // Closes the cheque lists so they are read again after these statement writes.
    esquecerCheques();
}

// Undoes a pass-on. With a CHREPASSES row, S deletes the deposit row, A restores its old date and
// N leaves it alone; then DEPOSITADO gets its earlier value and the row is removed.
void TDmMovimento::devolverACarteira(db::Transaction* tr, int codCheque) {
    const auto rp = db::executeSql(
        tr,
        QStringLiteral("SELECT DEPOSITONOVO, DATAANTERIOR, DEPOSITADOANTERIOR FROM CHREPASSES WHERE CODCHEQUE = :C"),
        {codCheque});
    if (!rp.empty()) {
        const QString deposito = rp[0].toString();
        if (deposito == QLatin1String("S"))
            db::executeSql(tr, QStringLiteral("DELETE FROM CHDEPOSITADOS WHERE CODCHEQUE = :C"), {codCheque});
        else if (deposito == QLatin1String("A"))
            db::executeSql(tr, QStringLiteral("UPDATE CHDEPOSITADOS SET DATADEPOSITO = :D WHERE CODCHEQUE = :C"),
                           {rp[1], codCheque});
        db::executeSql(tr, QStringLiteral("UPDATE CHEQUES SET DEPOSITADO = :P WHERE CODCHEQUE = :C"),
                       {rp[2], codCheque});
        db::executeSql(tr, QStringLiteral("DELETE FROM CHREPASSES WHERE CODCHEQUE = :C"), {codCheque});
        return;
    }
    // Passed on before the pass-on was written down: marked as deposited, its deposit row is the pass-on's,
    // unless the cheque came back from the bank since (then the row is the first presentation's).
    const auto ch =
        db::executeSql(tr, QStringLiteral("SELECT DEPOSITADO FROM CHEQUES WHERE CODCHEQUE = :C"), {codCheque});
    // Without a record, only a cheque marked S is undone; any other value leaves the cheque
    // unchanged.
    if (ch.empty() || ch[0].toString() != QLatin1String("S"))
        return;
    // The deposit row goes only when no CHDEVOLVIDOS row exists for the cheque.
    db::executeSql(tr,
                   QStringLiteral("DELETE FROM CHDEPOSITADOS D WHERE D.CODCHEQUE = :C AND NOT EXISTS "
                                  "(SELECT 1 FROM CHDEVOLVIDOS V WHERE V.CODCHEQUE = D.CODCHEQUE)"),
                   {codCheque});
    // DEPOSITADO is cleared to NULL, not to N.
    db::executeSql(tr, QStringLiteral("UPDATE CHEQUES SET DEPOSITADO = NULL WHERE CODCHEQUE = :C"), {codCheque});
}

// Links a cheque to a payment through a new CHPARCELAS row.
void TDmMovimento::VincularCheque(const QVariant& codCheque, int codParcelaPgto) {
    QChParcelas->open();
    QChParcelas->append();
    QChParcelas->field(QStringLiteral("CODCHEQUE"))->setValue(codCheque);
    QChParcelas->field(QStringLiteral("CODPARCELAPGTO"))->setValue(codParcelaPgto);
    Gravar(QChParcelas);
}

// Only this cheque's payments on the current QContasPagar installment are taken; its payments on
// other installments stay.
void TDmMovimento::ExcluirChequeDoPagamento(int codCheque) {
    // Its payments on this installment go with it, and with them what they wrote; the cheque itself follows
    // once nothing else uses it.
    const auto usos = db::selectSql(TsMovimento,
                                    QStringLiteral("SELECT CP.CODPARCELAPGTO FROM CHPARCELAS CP "
                                                   "JOIN PARCELASPGTO PG ON (PG.CODPARCELAPGTO = CP.CODPARCELAPGTO) "
                                                   "WHERE CP.CODCHEQUE = :CODCHEQUE AND PG.CODPARCELA = :CODPARCELA"),
                                    {codCheque, QContasPagar->value(QStringLiteral("CODPARCELA"))});
    QPagamento->open();
    for (const auto& uso : usos) {
        const int pgto = uso.at(0).toInt();
        // Effects are undone while the payment row still exists, then the row is deleted from
        // QPagamento; passing true lets liberarCheque delete an own cheque nothing else uses.
        DesfazerEfeitosDoPagamento(TsMovimento, pgto, true);
        if (QPagamento->locate(QStringLiteral("CODPARCELAPGTO"), pgto))
            QPagamento->deleteRecord();
    }
    // A cheque recorded but never linked (or linked elsewhere only) is not this payment's to delete.
    if (usos.empty()) {
        QCheques->open();
        // Only an own cheque (TIPO other than R) that chequeEmUso finds unused is deleted.
        if (QCheques->locate(QStringLiteral("CODCHEQUE"), codCheque) &&
            QCheques->field(QStringLiteral("TIPO"))->asString() != QLatin1String("R") &&
            !chequeEmUso(TsMovimento, codCheque))
            QCheques->deleteRecord();
    }
    QViewChParcelas->reopen();
}

// A cheque counts as in use when the count below exceeds 0.
bool TDmMovimento::chequeEmUso(db::Transaction* tr, int codCheque) {
    // A customer's cheque came in with a sale (its entry, or a customer's installment paid with it): only a
    // payment of a payable uses it. An own cheque is used by any payment or movement entry.
    const auto r = db::executeSql(
        tr,
        QStringLiteral(
            "SELECT COUNT(*) FROM CHEQUES C WHERE C.CODCHEQUE = :C AND ("
            " EXISTS (SELECT 1 FROM CHPARCELAS CP JOIN PARCELASPGTO PG ON (PG.CODPARCELAPGTO = CP.CODPARCELAPGTO)"
            "   JOIN PARCELASCONTAS P ON (P.CODPARCELA = PG.CODPARCELA)"
            "   JOIN CONTASPAGARRECEBER CPR ON (CPR.CODCONTA = P.CODCONTA)"
            "   JOIN MOVIMENTOSPRODUTOS M ON (M.CODMOVIMENTO = CPR.CODMOVIMENTO)"
            "  WHERE CP.CODCHEQUE = C.CODCHEQUE AND (C.TIPO <> 'R' OR M.TIPO IN ('CO', 'DP', 'DF')))"
            " OR (C.TIPO <> 'R' AND EXISTS (SELECT 1 FROM CHCONTAS CC WHERE CC.CODCHEQUE = C.CODCHEQUE)))"),
        {codCheque});
    return !r.empty() && r[0].toInt() > 0;
}

// A cheque still in use stays as it is. A customer's cheque (R) returns to the portfolio; an own
// cheque is deleted when asked, otherwise, if still listed as payable, cancelled with a reason
// dated today.
void TDmMovimento::liberarCheque(db::Transaction* tr, int codCheque, bool excluirChequeProprio) {
    if (chequeEmUso(tr, codCheque))
        return;
    const auto tipo = db::executeSql(tr, QStringLiteral("SELECT TIPO FROM CHEQUES WHERE CODCHEQUE = :C"), {codCheque});
    if (tipo.empty())
        return;
    if (tipo[0].toString() == QLatin1String("R")) {
        devolverACarteira(tr, codCheque);
        return;
    }
    if (excluirChequeProprio)
        db::executeSql(tr, QStringLiteral("DELETE FROM CHEQUES WHERE CODCHEQUE = :C"), {codCheque});
    else if (chequeAPagar(tr, codCheque))
        db::executeSql(
            tr, QStringLiteral("INSERT INTO CHCANCELADOS (CODCHEQUE, DATA, MOTIVO) VALUES (:C, :D, :M)"),
            {codCheque, QDate::currentDate(), u"Sem pagamento: o pagamento feito com ele foi excluído ou estornado"_s});
}

// True when SPCHEQUESPAGAR lists the cheque.
bool TDmMovimento::chequeAPagar(db::Transaction* tr, int codCheque) {
    const auto r =
        db::executeSql(tr, QStringLiteral("SELECT COUNT(*) FROM SPCHEQUESPAGAR WHERE CODCHEQUE = :C"), {codCheque});
    return !r.empty() && r[0].toInt() > 0;
}

// Names the own cheques that removing this payment and those tied to it would leave unpaid, as nº
// number de amount joined by commas; empty when none.
QString TDmMovimento::ChequeAPagarDoPagamento(db::Transaction* tr, int codParcelaPgto) {
    // The payments made together with it go with it, and so do the cheques they shared.
    QList<int> pagamentos = PagamentosJuntos(tr, codParcelaPgto);
    // The group is the payment plus its tied ones, e.g. 12 tied to 15 and 18 gives 12,15,18 in
    // both IN lists.
    pagamentos.prepend(codParcelaPgto);
    QStringList lista;
    for (int p : pagamentos)
        lista << QString::number(p);
    const QString grupo = lista.join(QLatin1Char(','));
    // A cheque qualifies when it is not a customer's, no payment outside the group uses it and no
    // CHCONTAS row holds it.
    const auto cheques = db::selectSql(
        tr,
        QStringLiteral("SELECT DISTINCT C.CODCHEQUE, C.NRCHEQUE, C.VALOR FROM CHPARCELAS CP JOIN CHEQUES C ON "
                       "(C.CODCHEQUE = CP.CODCHEQUE) WHERE CP.CODPARCELAPGTO IN (%1) AND C.TIPO <> 'R' AND NOT EXISTS "
                       "(SELECT 1 FROM CHPARCELAS O JOIN PARCELASPGTO PG ON (PG.CODPARCELAPGTO = O.CODPARCELAPGTO) "
                       "WHERE O.CODCHEQUE = C.CODCHEQUE AND O.CODPARCELAPGTO NOT IN (%1)) "
                       "AND NOT EXISTS (SELECT 1 FROM CHCONTAS CC WHERE CC.CODCHEQUE = C.CODCHEQUE)")
            .arg(grupo));
    QStringList nomes;
    for (const auto& c : cheques)
        if (chequeAPagar(tr, c.at(0).toInt()))
            nomes << u"nº %1 de %2"_s.arg(c.at(1).toString().trimmed(), valorTexto(c.at(2).toDouble()));
    return nomes.join(u", "_s);
}

// Lists in edit stay open so a row being typed is not closed.
void TDmMovimento::esquecerCheques() {
    // Rows changed by statement: the whole-table lists read them again when next opened.
    for (Dataset* d : {QChParcelas, QCheques, QQuitaCheque})
        if (d->active() && !d->editing())
            d->close();
}

// Order matters: the book row is found first, then the book links and rows, the QDeletePgtoCx
// statement, the discount links and discounts, the cheque links and cheques, and last the lists
// are closed.
void TDmMovimento::DesfazerEfeitosDoPagamento(db::Transaction* tr, int codParcelaPgto, bool excluirChequeProprio) {
    // Found while the payment is still there: a row written before the book named its payments is matched on
    // its values.
    const QVariant livro = LinhaDoLivroDoPagamento(tr, codParcelaPgto);
    // Links are read before they are deleted, so their rows can be checked afterwards.
    const auto linhas = db::selectSql(
        tr, QStringLiteral("SELECT CODCXPARCELA FROM CAIXAPARCELASPGTO WHERE CODPARCELAPGTO = :P"), {codParcelaPgto});
    db::executeSql(tr, QStringLiteral("DELETE FROM CAIXAPARCELASPGTO WHERE CODPARCELAPGTO = :P"), {codParcelaPgto});
    // A row that pays other payments too stays for them (a reversal takes them all, see PagamentosJuntos).
    for (const auto& l : linhas)
        db::executeSql(tr,
                       QStringLiteral("DELETE FROM CAIXAPARCELAS C WHERE C.CODCXPARCELA = :L AND NOT EXISTS "
                                      "(SELECT 1 FROM CAIXAPARCELASPGTO O WHERE O.CODCXPARCELA = C.CODCXPARCELA)"),
                       {l.at(0)});
    // QDeletePgtoCx's SQL runs directly with the payment code as its parameter; trailing
    // semicolons are stripped before it runs as one statement.
    QString sql = QDeletePgtoCx->sqlText().trimmed();
    while (sql.endsWith(QLatin1Char(';')))
        sql.chop(1);
    db::executeSql(tr, sql, {codParcelaPgto});
    // Only a payment that had no links has its row matched by values removed; linked rows were
    // handled above.
    if (linhas.empty() && !livro.isNull())
        db::executeSql(tr, QStringLiteral("DELETE FROM CAIXAPARCELAS WHERE CODCXPARCELA = :C"), {livro});
    // The discount given with it, likewise.
    const auto descontos = db::selectSql(
        tr, QStringLiteral("SELECT CODDESCONTOPARCELA FROM LINKDESCONTOPARCELEA WHERE CODPARCELAPGTO = :P"),
        {codParcelaPgto});
    db::executeSql(tr, QStringLiteral("DELETE FROM LINKDESCONTOPARCELEA WHERE CODPARCELAPGTO = :P"), {codParcelaPgto});
    for (const auto& d : descontos)
        db::executeSql(tr,
                       QStringLiteral("DELETE FROM DESCONTOPARCELA D WHERE D.CODDESCONTOPARCELA = :D AND NOT EXISTS "
                                      "(SELECT 1 FROM LINKDESCONTOPARCELEA L WHERE L.CODDESCONTOPARCELA = "
                                      "D.CODDESCONTOPARCELA)"),
                       {d.at(0)});
    // Cheques are released after their links are gone, so chequeEmUso no longer counts this
    // payment.
    const auto cheques = db::selectSql(
        tr, QStringLiteral("SELECT DISTINCT CODCHEQUE FROM CHPARCELAS WHERE CODPARCELAPGTO = :P"), {codParcelaPgto});
    db::executeSql(tr, QStringLiteral("DELETE FROM CHPARCELAS WHERE CODPARCELAPGTO = :P"), {codParcelaPgto});
    for (const auto& c : cheques)
        liberarCheque(tr, c.at(0).toInt(), excluirChequeProprio);
    esquecerCheques();
}

namespace {

// The cash-book row that LancarCaixaParcela wrote for a payment recorded on an earlier occasion (the book keeps
// no reference to the payment): same supplier, amount, form and day, the nearest in time. A portfolio cheque
// passed on wrote none.
QVariant procurarNoLivro(db::Transaction* tr, int codParcelaPgto, const QString& fornecedor, const QString& tipo,
                         const QVariant& data, double valor, const QTime& hora) {
    // The form to match: DINHEIRO, or CHEQUE for a payment of type C.
    QString forma = QStringLiteral("DINHEIRO");
    if (tipo == QLatin1String("C")) {
        const auto recebido = db::executeSql(tr,
                                             QStringLiteral("SELECT COUNT(*) FROM CHPARCELAS CP JOIN CHEQUES C ON "
                                                            "(C.CODCHEQUE = CP.CODCHEQUE) WHERE CP.CODPARCELAPGTO = :P "
                                                            "AND C.TIPO = 'R'"),
                                             {codParcelaPgto});
        // A payment with a customer's cheque wrote no book row, so there is nothing to find.
        if (!recebido.empty() && recebido[0].toInt() > 0)
            return {};
        forma = QStringLiteral("CHEQUE");
    }
    // Candidates have the same description, PAGAMENTO, form and date, an amount within 0.00005 of
    // the four-place value, and no link to any payment.
    const auto linhas =
        db::selectSql(tr,
                      QStringLiteral("SELECT C.CODCXPARCELA, C.HORA FROM CAIXAPARCELAS C WHERE C.DESCRICAO = :D "
                                     "AND C.TIPOMOV = 'PAGAMENTO' AND C.FORMAPGTO = :F AND C.DATA = :DT "
                                     "AND ABS(C.VALOR - :V) < 0.00005 AND NOT EXISTS (SELECT 1 FROM "
                                     "CAIXAPARCELASPGTO L WHERE L.CODCXPARCELA = C.CODCXPARCELA)"),
                      {fornecedor, forma, data, Arredondar(4, valor)});
    // The nearest time wins: a payment at 10:00 with rows at 09:58 and 10:05 gives 120 and 300
    // seconds, so the first is chosen. Rows without a time rank after timed ones but are still
    // taken when alone; on a tie the first read stays.
    QVariant melhor;
    int distancia = std::numeric_limits<int>::max();
    for (const auto& l : linhas) {
        const QTime h = l[1].toTime();
        const int d = h.isValid() && hora.isValid() ? qAbs(h.secsTo(hora)) : std::numeric_limits<int>::max() - 1;
        if (d < distancia) {
            distancia = d;
            melhor = l[0];
        }
    }
    return melhor;
}

} // namespace

QVariant TDmMovimento::LinhaDoLivroDoPagamento(db::Transaction* tr, int codParcelaPgto) {
    // The rows that name their payments: the payment's own one, none when it shares its rows with others.
    const auto ligadas = db::selectSql(
        tr,
        QStringLiteral("SELECT L.CODCXPARCELA, (SELECT COUNT(*) FROM CAIXAPARCELASPGTO O WHERE O.CODCXPARCELA = "
                       "L.CODCXPARCELA) FROM CAIXAPARCELASPGTO L WHERE L.CODPARCELAPGTO = :P"),
        {codParcelaPgto});
    // With links, the row is returned only when the payment has exactly one link and that row
    // serves no other payment; otherwise null, so a shared row is left alone.
    if (!ligadas.empty())
        return ligadas.size() == 1 && ligadas[0].at(1).toInt() == 1 ? ligadas[0].at(0) : QVariant();
    // No links: the payment's type, date, amount and time are used to match an older unlinked row.
    const auto pg =
        db::selectSql(tr, QStringLiteral("SELECT TIPO, DATA, VALOR, HORA FROM PARCELASPGTO WHERE CODPARCELAPGTO = :C"),
                      {codParcelaPgto});
    // A payment that no longer exists has no row.
    if (pg.empty())
        return {};
    const auto forn = db::selectSql(
        tr, QStringLiteral("SELECT FORNECEDOR FROM VWCONTASPAGAS WHERE CODPARCELAPGTO = :C"), {codParcelaPgto});
    // LancarCaixaParcela writes the supplier's name as the main list shows it; none is an empty text.
    QString fornecedor = forn.empty() ? QString() : forn[0][0].toString();
    // A null name is made an empty text so the :D parameter compares as text; a NULL would match
    // no row.
    if (fornecedor.isNull())
        fornecedor = QLatin1String("");
    return procurarNoLivro(tr, codParcelaPgto, fornecedor, pg[0][0].toString(), pg[0][1], pg[0][2].toDouble(),
                           pg[0][3].toTime());
}

// False when there is no current payment, or, after a message naming them, when payments of other
// installments are tied to it.
bool TDmMovimento::PodeExcluirPagamento() {
    if (!QPagamento->active() || QPagamento->isEmpty())
        return false;
    const int cod = QPagamento->field(QStringLiteral("CODPARCELAPGTO"))->asInteger();
    // Paid together with other installments: alone it would take their cash row, discount or cheque.
    if (const QList<int> juntos = PagamentosJuntos(TsMovimento, cod); !juntos.isEmpty()) {
        aviso::CaixaInformacao(u"Este pagamento foi feito junto com o de %1 e só pode ser estornado junto com "
                               "eles, em \"Contas Pagas\"."_s.arg(DescricaoDosPagamentos(TsMovimento, juntos)));
        return false;
    }
    return true;
}

// Returns false without changing anything when PodeExcluirPagamento refuses.
bool TDmMovimento::ExcluirPagamento(bool excluirChequeProprio) {
    if (!PodeExcluirPagamento())
        return false;
    const int cod = QPagamento->field(QStringLiteral("CODPARCELAPGTO"))->asInteger();
    // The cash rows and the cheque follow the payment they came from.
    DesfazerEfeitosDoPagamento(TsMovimento, cod, excluirChequeProprio);
    // Deleted only after DesfazerEfeitosDoPagamento, which needs the payment row to find its book
    // row.
    QPagamento->deleteRecord();
    if (QViewChParcelas->active())
        QViewChParcelas->reopen();
    return true;
}

// Returns the payments of other installments tied to this one through a shared book row, discount
// or cheque, directly or in a chain.
QList<int> TDmMovimento::PagamentosJuntos(db::Transaction* tr, int codParcelaPgto) {
    // What ties payments together: one cash-book row, one discount or one cheque for several of them.
    static const QString sql = QStringLiteral(
        "SELECT B.CODPARCELAPGTO FROM CAIXAPARCELASPGTO A JOIN CAIXAPARCELASPGTO B ON (B.CODCXPARCELA = "
        "A.CODCXPARCELA) WHERE A.CODPARCELAPGTO = :P "
        "UNION SELECT B.CODPARCELAPGTO FROM LINKDESCONTOPARCELEA A JOIN LINKDESCONTOPARCELEA B ON "
        "(B.CODDESCONTOPARCELA = A.CODDESCONTOPARCELA) WHERE A.CODPARCELAPGTO = :P "
        "UNION SELECT B.CODPARCELAPGTO FROM CHPARCELAS A JOIN CHPARCELAS B ON (B.CODCHEQUE = A.CODCHEQUE) "
        "WHERE A.CODPARCELAPGTO = :P");
    QList<int> todos{codParcelaPgto};
    for (int i = 0; i < todos.size(); ++i)
        for (const auto& r : db::selectSql(tr, sql, {todos[i], todos[i], todos[i]})) {
            const int p = r.at(0).toInt();
            // A link left behind by a payment deleted elsewhere ties nothing.
            if (!todos.contains(p) &&
                !db::selectSql(tr, QStringLiteral("SELECT 1 FROM PARCELASPGTO WHERE CODPARCELAPGTO = :P"), {p}).empty())
                todos << p;
        }
    // Payments of the same installment share its settlement's discount: each may go alone.
    const auto parcela = [tr](int p) {
        const auto r =
            db::executeSql(tr, QStringLiteral("SELECT CODPARCELA FROM PARCELASPGTO WHERE CODPARCELAPGTO = :P"), {p});
        return r.empty() ? QVariant() : r[0];
    };
    // Index 0, the payment itself, is skipped; e.g. 12 and 15 on installment 5 and 18 on
    // installment 7 return only 18.
    const QVariant propria = parcela(codParcelaPgto);
    QList<int> juntos;
    for (int i = 1; i < todos.size(); ++i)
        if (parcela(todos[i]) != propria)
            juntos << todos[i];
    return juntos;
}

// Payments no longer in VWCONTASPAGAS are skipped; the parts are joined by a semicolon.
QString TDmMovimento::DescricaoDosPagamentos(db::Transaction* tr, const QList<int>& pagamentos) {
    QStringList partes;
    for (int p : pagamentos) {
        const auto r = db::selectSql(tr,
                                     QStringLiteral("SELECT NRPARCELA, CODPARCELA, VENCIMENTO, FORNECEDOR FROM "
                                                    "VWCONTASPAGAS WHERE CODPARCELAPGTO = :P"),
                                     {p});
        if (r.empty())
            continue;
        const QString fornecedor = r[0].at(3).toString().trimmed();
        partes << u"a parcela %1 (código %2, vencimento %3)%4"_s.arg(
            r[0].at(0).toString(), r[0].at(1).toString(), r[0].at(2).toDate().toString(QStringLiteral("dd/MM/yyyy")),
            fornecedor.isEmpty() ? QString() : u" de "_s + fornecedor);
    }
    return partes.join(u"; "_s);
}

// False when there is no account row. A true answer from parcelaComPagamento stops the deletion
// before the server is asked.
bool TDmMovimento::ExcluirFaturamento() {
    if (!QContasPagarReceber->active() || QContasPagarReceber->isEmpty())
        return false;
    // The server would refuse it (the installments' payments hold them); say why before trying.
    if (parcelaComPagamento(QStringLiteral("Este faturamento tem parcela com pagamento lançado e não pode ser "
                                           "excluído! Estorne os pagamentos antes.")))
        return false;
    QContasPagarReceber->deleteRecord();
    return true;
}

// Sum of QPagamento's VALOR, rounded to cents.
double TDmMovimento::TotalPagoParcela() const { return Arredondar(2, soma(QPagamento)); }

// Sum of the cheques listed in QViewChParcelas, rounded to cents.
double TDmMovimento::TotalChequesParcela() const { return Arredondar(2, soma(QViewChParcelas)); }

double TDmMovimento::ValorDevidoParcela() const {
    return Arredondar(2, QContasPagar->field(QStringLiteral("VALORPARCELA"))->asFloat());
}

// Names the current installment for messages: number, code, due date as dd/MM/yyyy, and the
// supplier when there is one.
QString TDmMovimento::parcelaDaLista() const {
    const QString fornecedor = fornecedorAtual().trimmed();
    return u"A parcela %1 (código %2, vencimento %3)%4"_s.arg(
        QContasPagar->field(QStringLiteral("NRPARCELA"))->asString(),
        QContasPagar->field(QStringLiteral("CODPARCELA"))->asString(),
        QContasPagar->field(QStringLiteral("VENCIMENTO"))->asDate().toString(QStringLiteral("dd/MM/yyyy")),
        fornecedor.isEmpty() ? QString() : u" do fornecedor "_s + fornecedor);
}

// Confirms what was typed; quitar also settles the installment.
bool TDmMovimento::ConfirmarPagamento(bool quitar) { return fecharPagamento(quitar, false); }

// Settles the installment, discounting what the payments left short.
bool TDmMovimento::QuitarComDesconto() { return fecharPagamento(true, true); }

// Re-reads the installment under its lock and compares it, in cents, with the amounts the dialog
// showed. Any refusal or error goes through desfazerPagamento, so nothing of the payment stays.
bool TDmMovimento::fecharPagamento(bool quitar, bool descontarFalta) {
    const QString codigo = QContasPagar->field(QStringLiteral("CODPARCELA"))->asString();
    // The amounts the dialog showed and the user decided on.
    const double pagoVisto = TotalPagoParcela();
    const double devidoVisto = ValorDevidoParcela();
    try {
        // With nothing written and nothing to settle there is nothing to check.
        if (quitar || TsMovimento->dirty()) {
            // travarParcela answering false undoes the payment and returns false with no message
            // here.
            if (!travarParcela(codigo)) {
                desfazerPagamento();
                return false;
            }
            const double devido = Arredondar(2, QQuitaParcela->field(QStringLiteral("VALORPARCELA"))->asFloat());
            const double pago = Arredondar(2, pagoTravada());
            // E.g. the dialog showed 100.00 owed and 60.00 paid, now 80.00 is paid: changed. A
            // settlement aborts; a plain confirm goes on, since 80.00 does not exceed 100.00.
            const bool alterada = centavos(devido) != centavos(devidoVisto) || centavos(pago) != centavos(pagoVisto);
            // Paid or changed elsewhere since the dialog read it: a settlement decided on other amounts, or
            // these payments beyond what it owes now, would pay it twice.
            if (alterada && (quitar || centavos(pago) > centavos(devido))) {
                desfazerPagamento();
                // The remainder shown is owed minus what QPagamento holds after desfazerPagamento
                // reopened it, never below 0.
                aviso::CaixaErro(parcelaDaLista() + u" foi alterada em outra estação: restam agora %1. Nada deste "
                                                    "pagamento foi gravado; a lista será lida de novo."_s.arg(
                                                        valorTexto(std::max(devido - TotalPagoParcela(), 0.0))));
                return false;
            }
            if (quitar) {
                // The discount is the shortfall the user saw, e.g. 100.00 owed and 95.00 paid
                // gives 5.00, linked to every payment the installment lists.
                if (descontarFalta && devidoVisto > pagoVisto) {
                    QList<int> pagamentos;
                    const int i = QPagamento->field(QStringLiteral("CODPARCELAPGTO"))->index();
                    for (int r = 0; r < QPagamento->recordCount(); ++r)
                        pagamentos << QPagamento->rowValue(r, i).toInt();
                    descontoDaParcela(devidoVisto - pagoVisto, pagamentos);
                }
                quitarTravada();
            }
        }
        // Reached also when nothing needed checking, so typed changes are committed either way.
        TsMovimento->commitRetaining();
    } catch (const db::LockConflictError&) {
        // A lock held by another transaction: the payment is undone and the user told which
        // installment it is.
        desfazerPagamento();
        aviso::CaixaErro(parcelaDaLista() + u" está sendo paga em outra estação neste momento. Nada deste pagamento "
                                            "foi gravado; a lista será lida de novo."_s);
        return false;
    } catch (...) {
        // Any other error is rethrown after the undo.
        desfazerPagamento();
        throw;
    }
    // The discount dataset is closed only after the commit.
    modules_->dmAuxiliar->QSalvaDesconto->close();
    return true;
}

// Refused or failed, the payment leaves nothing behind: what the dialog lists is read again, so that it shows
// what the database holds and a second try starts from there.
void TDmMovimento::desfazerPagamento() {
    // Each step runs on its own, so a failing one does not skip the rest.
    const auto tentar = [](const auto& passo) {
        try {
            passo();
        } catch (...) {
            // Cleaning up after a failure: the error that brought us here is the one to report.
        }
    };
    tentar([this] { TsMovimento->rollbackRetaining(); });
    tentar([this] { esquecerCheques(); });
    tentar([this] { modules_->dmAuxiliar->QSalvaDesconto->close(); });
    tentar([this] {
        if (QPagamento->editing())
            QPagamento->cancel();
        QPagamento->reopen();
    });
    tentar([this] {
        if (QViewChParcelas->active())
            QViewChParcelas->reopen();
    });
}

// Settles each listed QContasPagar row in cash at its RESTANTE and starts a new run for
// ConfirmarTotal, ConfirmarEmConta or CancelarTotal to finish. Any refusal throws AbortError with
// earlier rows' writes still uncommitted.
void TDmMovimento::QuitarParcelas(const QList<int>& linhas) {
    pagamentosDoTotal_.clear();
    fornecedoresDoTotal_.clear();
    chequesDoTotal_.clear();
    for (int row : linhas) {
        QContasPagar->setRecNo(row);
        const QString codigo = QContasPagar->field(QStringLiteral("CODPARCELA"))->asString();
        const double restante = QContasPagar->field(QStringLiteral("RESTANTE"))->asFloat();
        try {
            // A false from travarParcela ends the whole run through AbortError, as a lock conflict
            // does.
            if (!travarParcela(codigo))
                throw db::AbortError();
        } catch (const db::LockConflictError&) {
            // The clerk learns which installment is held, not only that some row was.
            aviso::CaixaErro(parcelaDaLista() + u" está sendo paga em outra estação neste momento. Nada foi "
                                                "gravado; a lista será lida de novo."_s);
            throw db::AbortError();
        }
        // What it owes is read again under the lock: paid elsewhere since the list was read, paying what the
        // list showed would pay it twice.
        const double agora =
            std::max(QQuitaParcela->field(QStringLiteral("VALORPARCELA"))->asFloat() - pagoTravada(), 0.0);
        // Compared in cents: the list showed 50.00 remaining, now 30.00 remains, so the run
        // aborts.
        if (centavos(agora) != centavos(restante)) {
            aviso::CaixaErro(parcelaDaLista() +
                             u" foi alterada em outra estação: restam agora %1. Nada foi gravado; a lista será "
                             "lida de novo."_s.arg(valorTexto(agora)));
            throw db::AbortError();
        }
        // Settled first, then a cash payment for the listed remainder with its cash movement; the
        // book row waits for the confirmation.
        quitarTravada();
        QPagamento->reopen();
        const int cod = RegistrarPagamento(restante, QStringLiteral("D"));
        GerarMovCaixaPgto(cod);
        // Codes kept for the cheques and book rows of later steps; each supplier name is kept
        // once.
        pagamentosDoTotal_ << cod;
        if (!fornecedoresDoTotal_.contains(fornecedorAtual()))
            fornecedoresDoTotal_ << fornecedorAtual();
    }
}

// Links QCheques' current cheque to every payment of the run and keeps its value for
// TotalChequesDoTotal.
void TDmMovimento::EmitirChequeDoTotal() {
    const int cod = QCheques->field(QStringLiteral("CODCHEQUE"))->asInteger();
    for (int pgto : pagamentosDoTotal_)
        VincularCheque(cod, pgto);
    chequesDoTotal_.insert(cod, QCheques->field(QStringLiteral("VALOR"))->asFloat());
    QViewChParcelas->reopen();
}

void TDmMovimento::ChequeDaCarteiraNoTotal(bool depositar) {
    const int cod = QPesquisaCheques->field(QStringLiteral("CODCHEQUE"))->asInteger();
    // A cheque ChequeNoTotal reports is not passed on or linked again.
    if (ChequeNoTotal(cod))
        return;
    const double valor = QPesquisaCheques->field(QStringLiteral("VALOR"))->asFloat();
    // Passed on before linking, so a refusal throws before any link is written.
    repassarCheque(cod, depositar);
    for (int pgto : pagamentosDoTotal_)
        VincularCheque(cod, pgto);
    chequesDoTotal_.insert(cod, valor);
    QViewChParcelas->reopen();
}

void TDmMovimento::RetirarChequeDoTotal(int codCheque) {
    // Only cheques added in this run can be taken out here.
    if (!chequesDoTotal_.contains(codCheque)) {
        aviso::Mensagem(u"Este cheque é de um pagamento anterior e não pode ser retirado aqui."_s);
        return;
    }
    for (int pgto : pagamentosDoTotal_)
        db::executeSql(TsMovimento,
                       QStringLiteral("DELETE FROM CHPARCELAS WHERE CODCHEQUE = :C AND CODPARCELAPGTO = :P"),
                       {codCheque, pgto});
    // Links to the run's payments are deleted first, so liberarCheque finds it unused; an own
    // cheque is then deleted.
    liberarCheque(TsMovimento, codCheque, true);
    esquecerCheques();
    chequesDoTotal_.remove(codCheque);
    QViewChParcelas->reopen();
}

// Keeps the run's stored value in step after the cheque's amount is edited; cheques outside the
// run are ignored.
void TDmMovimento::ChequeAlteradoNoTotal(int codCheque) {
    if (!chequesDoTotal_.contains(codCheque))
        return;
    const auto v =
        db::executeSql(TsMovimento, QStringLiteral("SELECT VALOR FROM CHEQUES WHERE CODCHEQUE = :C"), {codCheque});
    if (!v.empty())
        chequesDoTotal_[codCheque] = v[0].toDouble();
}

// Brings a one-cheque payment's amount, book row and cash movement in line with the edited cheque
// value.
void TDmMovimento::ChequeAlteradoNoPagamento(int codCheque) {
    const auto v =
        db::executeSql(TsMovimento, QStringLiteral("SELECT VALOR FROM CHEQUES WHERE CODCHEQUE = :C"), {codCheque});
    if (v.empty())
        return;
    const double valor = Arredondar(4, v[0].toDouble());
    // Only a payment that is the cheque alone: one cheque for several payments keeps their amounts.
    const auto usos = db::selectSql(
        TsMovimento, QStringLiteral("SELECT CODPARCELAPGTO FROM CHPARCELAS WHERE CODCHEQUE = :C"), {codCheque});
    // A cheque for several payments, or for none, changes no payment.
    if (usos.size() != 1)
        return;
    const int pgto = usos[0].at(0).toInt();
    QPagamento->open();
    // Stops when QPagamento lacks the payment, the payment is not of type C, or its amount already
    // matches in cents.
    if (!QPagamento->locate(QStringLiteral("CODPARCELAPGTO"), pgto) ||
        QPagamento->field(QStringLiteral("TIPO"))->asString() != QLatin1String("C") ||
        centavos(QPagamento->field(QStringLiteral("VALOR"))->asFloat()) == centavos(valor))
        return;
    // The book row is found before the amount changes, since an unlinked row is matched on the old
    // value.
    const QVariant livro = LinhaDoLivroDoPagamento(TsMovimento, pgto);
    QPagamento->edit();
    QPagamento->field(QStringLiteral("VALOR"))->setValue(valor);
    Gravar(QPagamento);
    if (!livro.isNull())
        db::executeSql(TsMovimento, QStringLiteral("UPDATE CAIXAPARCELAS SET VALOR = :V WHERE CODCXPARCELA = :L"),
                       {valor, livro});
    // The server writes the cash movement of a cheque it books; a customer's cheque passed on has none.
    const auto movimentos =
        db::executeSql(TsMovimento, QStringLiteral("SELECT COUNT(*) FROM MOVCAIXA WHERE CODPARCELAPGTO = :P"), {pgto});
    // The cash movement is generated again only when one exists for the payment.
    if (!movimentos.empty() && movimentos[0].toInt() > 0)
        GerarMovCaixaPgto(pgto);
}

// Sum of the run's cheque values, rounded to cents.
double TDmMovimento::TotalChequesDoTotal() const {
    double s = 0;
    for (double v : chequesDoTotal_)
        s += v;
    return Arredondar(2, s);
}

void TDmMovimento::descontoDaParcela(double desconto, const QList<int>& pagamentos) {
    Dataset* d = modules_->dmAuxiliar->QSalvaDesconto;
    d->open();
    d->append();
    // Rounded to four places through ten-thousandths, e.g. 5.123456 becomes 51234.56, then 51235,
    // then 5.1235.
    d->field(QStringLiteral("VALOR"))->setValue(Arredondar(0, desconto * 10000) / 10000);
    d->field(QStringLiteral("TIPO"))->setValue(QStringLiteral("P"));
    d->post();
    // The discount's code is read after post, and each payment gets a link whose code comes from
    // the generator.
    const QVariant cod = d->value(QStringLiteral("CODDESCONTOPARCELA"));
    for (int pgto : pagamentos)
        db::executeSql(TsMovimento,
                       QStringLiteral("INSERT INTO LINKDESCONTOPARCELEA (CODLINKDESCONTOPARCELA, CODPARCELAPGTO, "
                                      "CODDESCONTOPARCELA) VALUES (GEN_ID(GEN_LINKDESCONTOPARCELEA, 1), :P, :D)"),
                       {pgto, cod});
}

// Writes the run's book rows and discount and commits them once. Online gives one row for the
// total; otherwise a cash row for dinheiro capped at totalPagar (500 against 300 writes 300) and a
// row for the cheques' sum.
void TDmMovimento::ConfirmarTotal(double totalPagar, double dinheiro, bool online, double desconto) {
    Dataset* descontos = modules_->dmAuxiliar->QSalvaDesconto;
    // The discount goes in TsMovimento too: one commit for the settlement, its cash rows and its discount.
    db::TransactionGuard trabalho(TsMovimento);
    // One supplier names the rows; several share the text DIVERSOS FORNECEDORES.
    const QString fornecedor =
        fornecedoresDoTotal_.size() == 1 ? fornecedoresDoTotal_.first() : u"DIVERSOS FORNECEDORES"_s;
    // Written once, now that the settlement is decided.
    // Each row pays all the installments settled together.
    if (online) {
        LancarCaixaParcela(fornecedor, QStringLiteral("PAGAMENTO"), Arredondar(4, totalPagar),
                           QStringLiteral("ON LINE"));
        ligarLivro(pagamentosDoTotal_);
    } else {
        if (dinheiro > 0) {
            LancarCaixaParcela(fornecedor, QStringLiteral("PAGAMENTO"), Arredondar(4, std::min(dinheiro, totalPagar)),
                               QStringLiteral("DINHEIRO"));
            ligarLivro(pagamentosDoTotal_);
        }
        if (TotalChequesDoTotal() > 0) {
            LancarCaixaParcela(fornecedor, QStringLiteral("PAGAMENTO"), Arredondar(4, TotalChequesDoTotal()),
                               QStringLiteral("CHEQUE"));
            ligarLivro(pagamentosDoTotal_);
        }
    }
    if (desconto > 0)
        descontoDaParcela(desconto, pagamentosDoTotal_);
    // The lists are cleared only after the commit; an exception before it leaves them as they are.
    trabalho.commit();
    descontos->close();
    pagamentosDoTotal_.clear();
    chequesDoTotal_.clear();
}

// Pays the run from a bank account: a DINHEIRO book row for a positive total, then a bank movement
// whose history and document are trimmed and cut to 50 and 20 characters.
void TDmMovimento::ConfirmarEmConta(double totalPagar, const QVariant& codConta, const QVariant& codTipoMovBanco,
                                    const QString& historico, const QString& nrDocumento) {
    db::TransactionGuard trabalho(TsMovimento);
    const QString fornecedor =
        fornecedoresDoTotal_.size() == 1 ? fornecedoresDoTotal_.first() : u"DIVERSOS FORNECEDORES"_s;
    if (totalPagar > 0) {
        LancarCaixaParcela(fornecedor, QStringLiteral("PAGAMENTO"), Arredondar(4, totalPagar),
                           QStringLiteral("DINHEIRO"));
        ligarLivro(pagamentosDoTotal_);
    }
    QMovConta->open();
    QMovConta->append();
    QMovConta->field(QStringLiteral("CODCONTA"))->setValue(codConta);
    QMovConta->field(QStringLiteral("CODTIPOMOVBANCO"))->setValue(codTipoMovBanco);
    QMovConta->field(QStringLiteral("VALOR"))->setValue(Arredondar(4, totalPagar));
    QMovConta->field(QStringLiteral("HISTORICO"))->setValue(historico.trimmed().left(50));
    QMovConta->field(QStringLiteral("NRDOCUMENTO"))->setValue(nrDocumento.trimmed().left(20));
    Gravar(QMovConta);
    trabalho.commit();
    QMovConta->close();
    pagamentosDoTotal_.clear();
    chequesDoTotal_.clear();
}

// Sets the account code on every payment of the run by statement; QPagamento is closed so it is
// read again.
void TDmMovimento::GravarPlanoNoTotal(const QVariant& codigoContabil) {
    for (int pgto : pagamentosDoTotal_)
        db::executeSql(TsMovimento,
                       QStringLiteral("UPDATE PARCELASPGTO SET CODIGOCONTABIL = :C WHERE CODPARCELAPGTO = :P"),
                       {codigoContabil, pgto});
    QPagamento->close();
}

// Rolls back everything since the last commit, QuitarParcelas' writes included, and forgets the
// run.
void TDmMovimento::CancelarTotal() {
    TsMovimento->rollbackRetaining();
    pagamentosDoTotal_.clear();
    chequesDoTotal_.clear();
}

// QPagamento is opened after each move of QContasPagar, for that row.
void TDmMovimento::GravarPlanoNosPagamentos(const QList<int>& linhas, const QVariant& codigoContabil) {
    for (int row : linhas) {
        QContasPagar->setRecNo(row);
        QPagamento->open();
        // An installment without a payment has nothing to take the account.
        if (QPagamento->isEmpty())
            continue;
        QPagamento->edit();
        QPagamento->field(QStringLiteral("CODIGOCONTABIL"))->setValue(codigoContabil);
        Gravar(QPagamento);
    }
}

// One guard for all cheques: a failure on any of them throws before the commit.
void TDmMovimento::ConfirmarDepositos(const QList<int>& codCheques, const QDate& data) {
    db::TransactionGuard trabalho(TsMovimento);
    try {
        for (int c : codCheques)
            ConfirmarDeposito(c, QString(), data);
    } catch (...) {
        // The cached deposits are re-read after the rollback, so none of them stays in memory either.
        QQuitaCheque->close();
        throw;
    }
    trabalho.commit();
    QQuitaCheque->close();
}

bool TDmMovimento::ConfirmarDevolucao(int codCheque) {
    db::TransactionGuard trabalho(TsMovimento);
    // A false from DevolverCheque returns without committing.
    if (!DevolverCheque(codCheque))
        return false;
    trabalho.commit();
    return true;
}

// The number after the highest that SPNRCHEQUE gives for the bank and account, e.g. 1045 gives
// 1046; 1 when there is none.
QString TDmMovimento::SugerirNrCheque(const QString& banco, const QString& conta) {
    const auto r = db::executeSql(TsMovimento,
                                  QStringLiteral("SELECT MAX(NRCHEQUE) AS NRCHEQUE FROM SPNRCHEQUE (:BANCO, :CONTA )"),
                                  {banco, conta});
    return QString::number(r.empty() || r[0].isNull() ? 1 : r[0].toLongLong() + 1);
}

// Distinct non-null payee names, in order, for the payee list.
QStringList TDmMovimento::Favorecidos() {
    QStringList nomes;
    for (const auto& r :
         db::selectSql(TsMovimento, QStringLiteral("SELECT DISTINCT(N.CLIENTEFORNECEDOR) AS CLIENTEFORNECEDOR "
                                                   "FROM CHINDEPENDENTES N WHERE NOT N.CLIENTEFORNECEDOR IS NULL "
                                                   "ORDER BY N.CLIENTEFORNECEDOR")))
        nomes << r.at(0).toString();
    return nomes;
}

// Writes the cheque and its payee in one commit.
void TDmMovimento::GravarChequeAvulso(const QString& favorecido) {
    db::TransactionGuard trabalho(TsMovimento);
    const bool novo = QCheques->state() == db::DatasetState::Insert;
    // The typed values are copied before writing, to rebuild the form if the payee is refused.
    std::vector<QVariant> digitado;
    for (db::Field* f : QCheques->fields())
        digitado.push_back(f->value());
    try {
        Gravar(QCheques);
        QChID->open();
        // Written when a name is given or a payee row exists, so clearing the name blanks a stored
        // one.
        if (!favorecido.trimmed().isEmpty() || !QChID->isEmpty()) {
            QChID->editOrAppend();
            QChID->field(QStringLiteral("CLIENTEFORNECEDOR"))->setValue(favorecido.trimmed());
            QChID->post();
        }
    } catch (...) {
        if (QCheques->editing())
            throw; // refused as typed: still in the form
        // The cheque was written, the payee refused: the rollback takes the cheque too, so the form gets a new
        // row with what was typed, to correct and save again.
        QChID->close();
        // Only a new cheque is rebuilt, field by field by position, leaving out CODCHEQUE.
        if (novo) {
            QCheques->reopen();
            QCheques->append();
            for (size_t i = 0; i < digitado.size(); ++i) {
                db::Field* f = QCheques->fields()[i];
                if (f->fieldName() != QLatin1String("CODCHEQUE"))
                    f->setValue(digitado[i]);
            }
        }
        throw;
    }
    trabalho.commit();
}

// Cancels the payee, then the cheque, then rolls back what was written since the last commit.
void TDmMovimento::CancelarChequeAvulso() {
    if (QChID->editing())
        QChID->cancel();
    if (QCheques->editing())
        QCheques->cancel();
    TsMovimento->rollbackRetaining();
}
