// The main lists and the payment steps on a large database: 1,000,000 installments over 100,000 movements,
// 50,000 of them open and 1,000 of those due by today, with payments and cheques in proportion. Each list is
// compared with a hand-written indexed SELECT on the base tables reading the same rows through our Statement.
// Usage: listas_bench            (prints a table; the seeding takes a minute or two)

#include "semente_listas.h"

#include "data/datamodules.h"
#include "data/schema.h"
#include "data/tdm.h"
#include "data/tdmmovimento.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/script.h"
#include "platform/db/statement.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The same rows as the list, straight from the base tables, on the (PAGO, VENCIMENTO) index.
const char* kManual =
    "SELECT P.CODPARCELA, P.VALORPARCELA, P.VENCIMENTO, P.PAGO, P.NRPARCELA, P.DOCUMENTO, M.CODMOVIMENTO, "
    "M.CODIGOCONTABIL, M.DATA, M.TIPO, FM.CODFORNECEDOR, F.NOME, PL.DESCRICAO, "
    "(SELECT SUM(PG.VALOR) FROM PARCELASPGTO PG WHERE PG.CODPARCELA = P.CODPARCELA) AS PAGO_, "
    "M.CODFILIAL, FI.NOME, D.NRDOCUMENTO "
    "FROM PARCELASCONTAS P JOIN CONTASPAGARRECEBER CPR ON CPR.CODCONTA = P.CODCONTA "
    "JOIN MOVIMENTOSPRODUTOS M ON M.CODMOVIMENTO = CPR.CODMOVIMENTO "
    "LEFT JOIN FORNMOVIMENTO FM ON FM.CODMOVIMENTO = M.CODMOVIMENTO "
    "LEFT JOIN FORNECEDORES F ON F.CODFORNECEDOR = FM.CODFORNECEDOR "
    "LEFT JOIN PLANOSDECONTAS PL ON PL.CODIGOCONTABIL = M.CODIGOCONTABIL "
    "LEFT JOIN FILIAIS FI ON FI.CODFILIAL = M.CODFILIAL "
    "LEFT JOIN DOCUMENTOMOV D ON D.CODMOVIMENTO = M.CODMOVIMENTO "
    "WHERE P.PAGO = 'N' AND M.TIPO IN ('CO', 'DP', 'DF') %1 %2";

// One supplier's open installments, starting from the supplier's movements (FORNMOVIMENTO's supplier index).
const char* kManualFornecedor =
    "SELECT P.CODPARCELA, P.VALORPARCELA, P.VENCIMENTO, P.PAGO, P.NRPARCELA, P.DOCUMENTO, M.CODMOVIMENTO, "
    "M.CODIGOCONTABIL, M.DATA, M.TIPO, FM.CODFORNECEDOR, F.NOME, PL.DESCRICAO, "
    "(SELECT SUM(PG.VALOR) FROM PARCELASPGTO PG WHERE PG.CODPARCELA = P.CODPARCELA) AS PAGO_, "
    "M.CODFILIAL, FI.NOME, D.NRDOCUMENTO "
    "FROM FORNMOVIMENTO FM JOIN MOVIMENTOSPRODUTOS M ON M.CODMOVIMENTO = FM.CODMOVIMENTO "
    "JOIN CONTASPAGARRECEBER CPR ON CPR.CODMOVIMENTO = M.CODMOVIMENTO "
    "JOIN PARCELASCONTAS P ON P.CODCONTA = CPR.CODCONTA "
    "LEFT JOIN FORNECEDORES F ON F.CODFORNECEDOR = FM.CODFORNECEDOR "
    "LEFT JOIN PLANOSDECONTAS PL ON PL.CODIGOCONTABIL = M.CODIGOCONTABIL "
    "LEFT JOIN FILIAIS FI ON FI.CODFILIAL = M.CODFILIAL "
    "LEFT JOIN DOCUMENTOMOV D ON D.CODMOVIMENTO = M.CODMOVIMENTO "
    "WHERE P.PAGO = 'N' AND M.TIPO IN ('CO', 'DP', 'DF') %1 %2";

// One row of the printed table. Every time in it is medir's fastest run in milliseconds. iguais
// records whether the list and the hand-written SELECT returned the same installment codes,
// duplicates included.
struct Linha {
    const char* nome;
    double tela = 0, telaVisao = 0, telaManual = 0, total = 0, lista = 0, manual = 0;
    int linhasLista = 0, linhasManual = 0;
    bool iguais = true;
};

// Rows on one screen. pintar paints this many, and the first-screen fetches stop after this many
// by throwing Bastam.
const int kTela = 30;
// Stops a fetch once the first screen is in hand.
struct Bastam {};

// Runs f `vezes` times and keeps the fastest wall time in milliseconds, so a run slowed by a cold
// cache does not count. Runs of 12.0, 9.5 and 10.1 ms give 9.5. Starting from 1e18 means the first
// run is always taken.
template <typename F> double medir(F&& f, int vezes = 3) {
    double melhor = 1e18;
    for (int i = 0; i < vezes; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        melhor = std::min(melhor, t.nsecsElapsed() / 1e6);
    }
    return melhor;
}

// Collects the codes of the rows the dataset already holds, not of the whole query, so it has to
// follow fetchAll to cover the list. The field is looked up once and its index reused for every
// row.
std::vector<int> codigos(db::Dataset* q) {
    std::vector<int> v;
    const db::Field* f = q->field(u"CODPARCELA"_s);
    for (int r = 0; r < q->recordCount(); ++r)
        v.push_back(q->rowValue(r, f->index()).toInt());
    return v;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The database file lives in this temporary folder and is removed with it when main returns.
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(u"listas.fdb"_s);
    QElapsedTimer relogio;
    relogio.start();
    schema::createDatabase(path, false);
    {
        // The seeding connection lives only in this block, apart from the one DataModules opens
        // below.
        db::Database seed;
        seed.databaseName = path;
        seed.params = {u"user_name=SYSDBA"_s, u"password=masterkey"_s};
        seed.open();
        db::runScript(&seed, sementeListas(), u"seed"_s);
        // Fresh index statistics, as a live database would have them.
        db::Transaction t(&seed);
        // RDB$INDEX_NAME is a padded CHAR, hence the TRIM before it is spliced into SET
        // STATISTICS. Indexes whose system flag is not 0 are left alone.
        for (const auto& r :
             db::selectSql(&t, u"SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE RDB$SYSTEM_FLAG = 0"_s))
            db::executeSql(&t, u"SET STATISTICS INDEX %1"_s.arg(r[0].toString()));
        t.commit();
    }
    // elapsed() is in milliseconds, so it is divided by 1000 to print seconds.
    std::printf("seeded in %.1f s\n", relogio.elapsed() / 1000.0);

    // The application's data modules open over the seeded file. q is the payables list that every
    // lista call and every payment step below refilters and reopens.
    DataModules modulos;
    DataModules::Opcoes op;
    op.caminho = path;
    modulos.criar(op);
    TDmMovimento* mv = modulos.dmMovimento;
    db::Dataset* q = mv->QContasPagar;
    const QDate hoje = QDate::currentDate();

    std::vector<Linha> tabela;
    double total = 0;
    // For one filter, times the application's list against the hand-written SELECT and appends a
    // Linha. filtro and ordem are the application's fragments, and filtroManual and ordemManual
    // fill %1 and %2 of base. valores binds both sides by position: the list's named parameters in
    // paramNames order and the ? marks in order. Each call overwrites total with its last footer
    // sum.
    const auto lista = [&](const char* nome, const QString& filtro, const QString& ordem, const QString& filtroManual,
                           const QString& ordemManual, const QVariantList& valores, const char* base = kManual) {
        Linha l{nome};
        std::vector<int> daLista;
        // Refilters and reopens the list as the screen does. QVariantList::value returns an empty
        // QVariant past the end, so a call with fewer values than parameters still binds.
        const auto abrir = [&] {
            mv->FiltrarContasPagar(filtro, ordem);
            const QStringList nomes = q->paramNames();
            for (int i = 0; i < nomes.size(); ++i)
                q->paramByName(nomes[i]).setValue(valores.value(i));
            q->open();
        };
        // Asks for the display text of every column of the first rows, as the grid paints them.
        // std::min keeps a list under 30 rows in range.
        const auto pintar = [&] {
            const int n = std::min(kTela, q->recordCount());
            for (int r = 0; r < n; ++r)
                for (int c = 0; c < int(q->fields().size()); ++c)
                    (void)q->rowDisplayText(r, c);
        };
        // The first screen as the main screen shows it; the total of what is owed, as its footer asks for it.
        l.tela = medir([&] {
            abrir();
            pintar();
        });
        // Measured right after the first screen, so the sum runs on a list that is still only
        // partly read.
        l.total = medir([&] { total = q->sum(u"RESTANTE"_s); });
        // Every row (Ctrl+End, a report): read whole and added up on the client.
        l.lista = medir([&] {
            abrir();
            q->fetchAll();
            pintar();
            (void)q->sum(u"RESTANTE"_s);
        });
        // The last of the three runs read every row, so the count and the codes cover the whole
        // list.
        l.linhasLista = q->recordCount();
        daLista = codigos(q);
        std::vector<int> doManual;
        // Runs base in its own transaction, keeping each row's code. It adds up VALORPARCELA less
        // the payments' sum (column 13), clamped at zero; a row with no payments has a null sum,
        // which reads as 0. Throwing Bastam from the callback ends the fetch at limite rows, while
        // 1 << 30 lets it run to the end. doManual is cleared on each run, so it ends holding the
        // last run's rows.
        const auto manual = [&](int limite) {
            db::Transaction t(modulos.dm->Database);
            {
                db::Statement st(modulos.dm->Database, &t);
                st.prepare(QString::fromLatin1(base).arg(filtroManual, ordemManual));
                for (int i = 0; i < st.paramCount(); ++i)
                    st.setParam(i, valores.value(i));
                doManual.clear();
                double soma = 0;
                try {
                    st.fetchAll([&](std::vector<QVariant>&& r) {
                        doManual.push_back(r[0].toInt());
                        soma += std::max(0.0, r[1].toDouble() - r[13].toDouble());
                        if (int(doManual.size()) >= limite)
                            throw Bastam{};
                    });
                } catch (const Bastam&) {
                }
                (void)soma;
            }
            // The Statement is scoped to the inner block so that it is gone before the transaction
            // commits.
            t.commit();
        };
        // Firebird's own first rows of the list's statement, through the bare Statement.
        l.telaVisao = medir([&] {
            // Takes the list's own SQL as the dataset last prepared it and turns each :NAME into ?
            // so the bare Statement accepts it. It is bound with the same values and stopped after
            // kTela rows, giving the database's time for the first screen without the dataset
            // around it.
            db::Transaction t(modulos.dm->Database);
            {
                db::Statement st(modulos.dm->Database, &t);
                QString sql = q->sqlText();
                for (const QString& nome : q->paramNames())
                    sql.replace(QLatin1Char(':') + nome, QStringLiteral("?"));
                st.prepare(sql);
                for (int i = 0; i < st.paramCount(); ++i)
                    st.setParam(i, valores.value(i));
                int n = 0;
                try {
                    st.fetchAll([&](std::vector<QVariant>&&) {
                        if (++n >= kTela)
                            throw Bastam{};
                    });
                } catch (const Bastam&) {
                }
            }
            t.commit();
        });
        // The same lambda is timed twice: first for one screen's worth of rows, then for every
        // row.
        l.telaManual = medir([&] { manual(kTela); });
        l.manual = medir([&] { manual(1 << 30); });
        l.linhasManual = int(doManual.size());
        // Compared as sorted copies, because the two sides may order ties differently, and the
        // supplier re-sort orders by a different column on each side.
        std::vector<int> a = daLista, b = doManual;
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        l.iguais = a == b;
        tabela.push_back(l);
    };

    // {hoje} binds the list's :DATA and the hand-written ? alike.
    lista("start-up list (due <= today, by due date) + total", u"AND PC.VENCIMENTO<=:DATA"_s,
          u"ORDER BY PC.VENCIMENTO"_s, u"AND P.VENCIMENTO <= ?"_s, u"ORDER BY P.VENCIMENTO"_s, {hoje});
    // Keeps the start-up list's footer sum before later calls overwrite total.
    const double totalInicio = total;
    lista("same list re-sorted by supplier", u"AND PC.VENCIMENTO<=:DATA"_s, u"ORDER BY PC.FORNECEDOR"_s,
          u"AND P.VENCIMENTO <= ?"_s, u"ORDER BY F.NOME"_s, {hoje});
    lista("one supplier, every open installment", u"AND PC.CODFORNECEDOR=:FORN"_s, u"ORDER BY PC.VENCIMENTO"_s,
          u"AND FM.CODFORNECEDOR = ?"_s, u"ORDER BY P.VENCIMENTO"_s, {417});
    // Same filter as the previous call, but the hand-written side starts from FORNMOVIMENTO.
    lista("one supplier, SELECT from the supplier's movements", u"AND PC.CODFORNECEDOR=:FORN"_s,
          u"ORDER BY PC.VENCIMENTO"_s, u"AND FM.CODFORNECEDOR = ?"_s, u"ORDER BY P.VENCIMENTO"_s, {417},
          kManualFornecedor);
    // The supplier exactly as the screen writes it: a quoted code.
    lista("one supplier, code as quoted text", u"AND PC.CODFORNECEDOR='417'"_s, u"ORDER BY PC.VENCIMENTO"_s,
          u"AND FM.CODFORNECEDOR = '417'"_s, u"ORDER BY P.VENCIMENTO"_s, {}, kManualFornecedor);
    lista("one due date", u"AND PC.VENCIMENTO=:DATA"_s, u"ORDER BY PC.VENCIMENTO"_s, u"AND P.VENCIMENTO = ?"_s,
          u"ORDER BY P.VENCIMENTO"_s, {hoje.addDays(-10)});
    // DATAI then DATAF, in the same order as the two ? marks.
    lista("period of 30 days ahead", u"AND PC.VENCIMENTO>=:DATAI AND PC.VENCIMENTO<=:DATAF"_s,
          u"ORDER BY PC.VENCIMENTO"_s, u"AND P.VENCIMENTO >= ? AND P.VENCIMENTO <= ?"_s, u"ORDER BY P.VENCIMENTO"_s,
          {hoje.addDays(1), hoje.addDays(30)});
    lista("due <= today, one branch", u"AND PC.VENCIMENTO<=:DATA AND PC.CODFILIAL=1"_s, u"ORDER BY PC.VENCIMENTO"_s,
          u"AND P.VENCIMENTO <= ? AND M.CODFILIAL = 1"_s, u"ORDER BY P.VENCIMENTO"_s, {hoje});
    // The empty filters leave %1 blank, and no values are bound.
    lista("whole open list (50,000) by due date", QString(), u"ORDER BY PC.VENCIMENTO"_s, QString(),
          u"ORDER BY P.VENCIMENTO"_s, {});
    lista("whole open list, one branch", u" AND PC.CODFILIAL=1"_s, u"ORDER BY PC.VENCIMENTO"_s,
          u"AND M.CODFILIAL = 1"_s, u"ORDER BY P.VENCIMENTO"_s, {});
    lista("chart-of-accounts text", u"AND UPPER(PLANODECONTAS) LIKE UPPER('desp%')"_s, u"ORDER BY PC.VENCIMENTO"_s,
          u"AND UPPER(PL.DESCRICAO) LIKE UPPER('desp%')"_s, u"ORDER BY P.VENCIMENTO"_s, {});

    // Entering an expense of 12 installments.
    modulos.dm->QPlanosPgto->open();
    // A filter no movement can match opens the movement dataset empty, ready for the new one.
    mv->FiltrarMovimentos(u"AND CODMOVIMENTO IS NULL"_s);
    mv->QMovimentos->open();
    for (db::Dataset* d : {mv->QDespesasReceitas, mv->QFornMov, mv->QContasPagarReceber, mv->QParcelasContas,
                           mv->QDinheiro, mv->QTotalMov})
        d->open();
    // The movement header is posted and put back into edit, where it stays until the installments
    // are generated. Its details are the 1200 expense, supplier 5 and payment plan 1.
    mv->QMovimentos->append();
    mv->QMovimentos->field(u"TIPO"_s)->setValue(u"DP"_s);
    mv->QMovimentos->field(u"CODIGOCONTABIL"_s)->setValue(u"4.01.005"_s);
    mv->QMovimentos->post();
    mv->QMovimentos->edit();
    mv->QDespesasReceitas->append();
    mv->QDespesasReceitas->field(u"VALOR"_s)->setValue(1200.0);
    mv->QDespesasReceitas->post();
    mv->QFornMov->append();
    mv->QFornMov->field(u"CODFORNECEDOR"_s)->setValue(5);
    mv->QFornMov->post();
    mv->QContasPagarReceber->append();
    mv->QContasPagarReceber->field(u"CODPLANOPGTO"_s)->setValue(1);
    mv->QContasPagarReceber->post();
    // Timed once only, because it writes installments.
    const double gerar = medir([&] { mv->GerarParcelas(); }, 1);
    const int geradas = mv->QParcelasContas->recordCount();
    mv->QMovimentos->post();
    // commitRetaining commits while keeping the transaction context, so the open datasets stay
    // usable.
    mv->TsMovimento->commitRetaining();

    // Paying one installment of the start-up list in cash and settling it.
    mv->FiltrarContasPagar(u"AND PC.VENCIMENTO<=:DATA"_s, u"ORDER BY PC.VENCIMENTO"_s);
    // The payment steps below act on q's current row.
    q->paramByName(u"DATA"_s).setValue(hoje);
    q->open();
    mv->QPagamento->open();
    // Runs once only, because it settles a real installment. A payment row is posted and its
    // generated code read back for the cash movement, then the installment is settled and
    // committed.
    const double quitar = medir(
        [&] {
            mv->QPagamento->append();
            mv->QPagamento->post();
            const int pg = mv->QPagamento->field(u"CODPARCELAPGTO"_s)->asInteger();
            mv->LancarCaixaParcela(q->field(u"FORNECEDOR"_s)->asString(), u"PAGAMENTO"_s,
                                   mv->QPagamento->field(u"VALOR"_s)->asFloat(), u"DINHEIRO"_s);
            mv->GerarMovCaixaPgto(pg);
            mv->QuitarParcela(q->field(u"CODPARCELA"_s)->asString());
            mv->TsMovimento->commitRetaining();
        },
        1);

    // "Total" on 50 selected installments of the start-up list, paid with cash and two own cheques: the
    // settlement as the main screen writes it, then the dialog's "Confirmar" and the list read again.
    const auto cheque = [&](double valor) {
        // Adds one own cheque of type 'P' for the given value and issues it against the total.
        mv->QCheques->open();
        mv->QCheques->append();
        mv->QCheques->field(u"TIPO"_s)->setValue(u"P"_s);
        mv->QCheques->field(u"VALOR"_s)->setValue(valor);
        mv->QCheques->post();
        mv->EmitirChequeDoTotal();
    };
    mv->FiltrarContasPagar(u"AND PC.VENCIMENTO<=:DATA"_s, u"ORDER BY PC.VENCIMENTO"_s);
    q->paramByName(u"DATA"_s).setValue(hoje);
    q->open();
    mv->QCheques->open();
    // Takes the first 50 rows by position. Their indexes go to QuitarParcelas, their codes are
    // quoted and joined for AbrirChequesParcelas, and their RESTANTE values are summed for
    // ConfirmarTotal.
    QList<int> cinquenta;
    QStringList codigos50;
    double total50 = 0;
    for (int r = 0; r < 50; ++r) {
        cinquenta << r;
        q->setRecNo(r);
        codigos50 << QLatin1Char('\'') + q->field(u"CODPARCELA"_s)->asString() + QLatin1Char('\'');
        total50 += q->field(u"RESTANTE"_s)->asFloat();
    }
    QElapsedTimer etapa;
    etapa.start();
    mv->QuitarParcelas(cinquenta);
    mv->AbrirChequesParcelas(codigos50.join(QLatin1Char(',')));
    cheque(1000);
    cheque(500);
    const double antesDeConfirmar = etapa.nsecsElapsed() / 1e6;
    etapa.restart();
    // The second argument is total50 less 1,500, the two cheques of 1,000 and 500; with total50 at
    // 20,000 it is 18,500.
    mv->ConfirmarTotal(total50, total50 - 1500, false, 0);
    // The screen reads its list again and shows its total.
    q->close();
    q->open();
    (void)q->sum(u"RESTANTE"_s);
    const double confirmar = etapa.nsecsElapsed() / 1e6;

    // The same writes by hand for the next 50, in one transaction, and the list read again by hand.
    std::vector<std::pair<int, double>> outras;
    // Positions 0 to 49 of the list as re-read after Confirmar, each with the amount still left on
    // it.
    for (int r = 0; r < 50; ++r) {
        q->setRecNo(r);
        outras.push_back({q->field(u"CODPARCELA"_s)->asInteger(), q->field(u"RESTANTE"_s)->asFloat()});
    }
    etapa.restart();
    {
        db::Transaction t(modulos.dm->Database);
        // One generator call reserves 50 payment keys. pg starts at the value before them and ++pg
        // hands them out: a generator at 700 returns 750, and the payments get 701 to 750.
        int pg = db::executeSql(&t, u"SELECT GEN_ID(GEN_PARCELASPGTO, 50) FROM RDB$DATABASE"_s).at(0).toInt() - 50;
        std::vector<int> pagamentos;
        for (const auto& [cod, restante] : outras) {
            // For each installment: mark it paid, record a payment of the remaining amount, then
            // drop and recreate its cash movement through the two procedures.
            db::executeSql(&t, u"UPDATE PARCELASCONTAS SET PAGO = 'S' WHERE CODPARCELA = ?"_s, {cod});
            db::executeSql(&t,
                           u"INSERT INTO PARCELASPGTO (CODPARCELAPGTO, CODPARCELA, VALOR, DATA, TIPO, HORA, CODFILIAL) "
                           "VALUES (?, ?, ?, CURRENT_DATE, 'D', CURRENT_TIME, 1)"_s,
                           {++pg, cod, restante});
            db::executeSql(&t, u"EXECUTE PROCEDURE DELETEMOVCAIXAPGTOPARCELA(?)"_s, {pg});
            db::executeSql(&t, u"EXECUTE PROCEDURE SPCADMOVCAIXAPGTOPARCELA(?, 'PP')"_s, {pg});
            pagamentos.push_back(pg);
        }
        // Each cheque gets its own key and a link to every one of the 50 payments, 100 CHPARCELAS
        // rows in all.
        for (double valor : {1000.0, 500.0}) {
            const int ch = db::executeSql(&t, u"SELECT GEN_ID(GEN_CHEQUES, 1) FROM RDB$DATABASE"_s).at(0).toInt();
            db::executeSql(
                &t, u"INSERT INTO CHEQUES (CODCHEQUE, VALOR, TIPO, DATAEMISSAO) VALUES (?, ?, 'P', CURRENT_DATE)"_s,
                {ch, valor});
            for (int p : pagamentos)
                db::executeSql(&t,
                               u"INSERT INTO CHPARCELAS (CODCHPARCELA, CODCHEQUE, CODPARCELAPGTO) "
                               "VALUES (GEN_ID(GEN_CHPARCELAS, 1), ?, ?)"_s,
                               {ch, p});
        }
        // Writes one cash-book row per payment form.
        for (const char* forma : {"DINHEIRO", "CHEQUE"})
            db::executeSql(
                &t,
                u"INSERT INTO CAIXAPARCELAS (CODCXPARCELA, DATA, HORA, VALOR, DESCRICAO, TIPOMOV, FORMAPGTO) "
                "VALUES (GEN_ID(GEN_CAIXAPARCELAS, 1), CURRENT_DATE, CURRENT_TIME, 1, 'X', 'PAGAMENTO', ?)"_s,
                {QString::fromUtf8(forma)});
        // After the commit, the list is read whole in a fresh transaction and its rows are
        // discarded.
        t.commit();
        db::Transaction leitura(modulos.dm->Database);
        db::Statement st(modulos.dm->Database, &leitura);
        st.prepare(QString::fromLatin1(kManual).arg(u"AND P.VENCIMENTO <= ?"_s, u"ORDER BY P.VENCIMENTO"_s));
        st.setParam(0, hoje);
        st.fetchAll([](std::vector<QVariant>&&) {});
        leitura.commit();
    }
    const double porMao = etapa.nsecsElapsed() / 1e6;

    // "x FB" is the screen time over FB 30, and "ratio" is whole over SQL all. "same rows" needs
    // both equal code sets and equal counts.
    std::printf("\n%-52s %7s %7s %7s %6s %7s | %8s %8s %6s %7s %s\n", "list (best of 3)", "screen", "FB 30", "SQL 30",
                "x FB", "total", "whole", "SQL all", "ratio", "rows", "same rows");
    for (const Linha& l : tabela)
        std::printf("%-52s %7.1f %7.1f %7.1f %6.1f %7.1f | %8.1f %8.1f %6.2f %7d %s\n", l.nome, l.tela, l.telaVisao,
                    l.telaManual, l.tela / l.telaVisao, l.total, l.lista, l.manual, l.lista / l.manual, l.linhasLista,
                    l.iguais && l.linhasLista == l.linhasManual ? "yes" : "NO");
    std::printf("screen: open + first %d rows painted; FB 30: the list's statement's first %d rows through the bare\n"
                "Statement; SQL 30: the hand-written SELECT's first %d rows; total: the footer's sum (the server's\n"
                "aggregate while the list is read in part); whole: open + every row read + paint + sum; SQL all:\n"
                "every row of the hand-written SELECT.\n",
                kTela, kTela, kTela);
    // The check guards the index. The figure is the first list's screen plus footer time over its
    // full hand-written SELECT.
    if (!tabela.empty())
        std::printf("start-up view (screen + total) against its hand-written SELECT: %.2f\n",
                    (tabela[0].tela + tabela[0].total) / tabela[0].manual);
    std::printf("start-up total owed: %.2f\n", totalInicio);

    std::printf("%-52s %10.1f ms (%d installments)\n", "GerarParcelas, 12 installments", gerar, geradas);
    std::printf("%-52s %10.1f ms\n", "settle one: payment + cash book + cash movement", quitar);
    std::printf("%-52s %10.1f ms\n", "Total on 50: settlement and two cheques before Confirmar", antesDeConfirmar);
    std::printf("%-52s %10.1f ms\n", "Total on 50: Confirmar to the list read again", confirmar);
    // A ratio above 1 means the application's Total and Confirmar took longer than the same writes
    // done by hand.
    std::printf("%-52s %10.1f ms (ratio %.2f)\n", "same writes and list by hand, one transaction", porMao,
                (antesDeConfirmar + confirmar) / porMao);
    return 0;
}
