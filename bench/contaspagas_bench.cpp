// The paid-accounts list on a large database: 300,000 paid installments over 30,000 movements, 200,000 of
// their payments made in the last year and 100,000 before. Each search of the screen, through the list's
// dataset, is compared with a hand-written indexed SELECT on the base tables reading the same rows through
// our Statement: the first screen of rows (the screen shows 30) and the whole list. Usage: contaspagas_bench
// (prints a table; the seeding takes a minute or two)

#include "data/datamodules.h"
#include "data/schema.h"
#include "data/tdm.h"
#include "data/tdmauxiliar.h"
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
#include <malloc.h>
#include <unistd.h>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Rows of the first screen: the "screen" timings paint at most this many rows, and the "30"
// columns stop each bare fetch once this many rows have come.
const int kTela = 30;

// Each of the 30,000 movements gets ten installments, so there are 300,000 installments and as
// many payments, both keyed P = (M - 1) * 10 + K. A payment with MOD(P, 3) < 2 falls MOD(P / 3,
// 365) days back, which is day 0 to 364, so 200,000 of them fill the last year. The others fall
// 365 to 1094 days back. Supplier 1 + MOD(M, 1000) gives each of the 1,000 suppliers 30 movements,
// so supplier 417 (MOD(M, 1000) = 416) has 300 payments. The generator ends at the highest key
// written.
const char* kSeed = R"(
INSERT INTO UF (CODUF, DESCRICAO, SIGLA) VALUES (1, 'Paraná', 'PR');
INSERT INTO CIDADES (CODCIDADE, CODUF, DESCRICAO) VALUES (1, 1, 'Curitiba');
INSERT INTO EMPRESA (CODEMPRESA, CODCIDADE, NOMEFANTASIA) VALUES (1, 1, 'Empresa');
INSERT INTO FILIAIS (CODFILIAL, CODEMPRESA, NOME) VALUES (1, 1, 'Matriz');
INSERT INTO PLANOSDECONTAS (CODIGOCONTABIL, DESCRICAO, TIPO, FINANCEIRO) VALUES ('4.01.005', 'Despesas Diversas', 'P', 'S');
INSERT INTO PLANOSDECONTAS (CODIGOCONTABIL, DESCRICAO, TIPO, FINANCEIRO) VALUES ('2.01.001', 'Pagamento de Parcelas', 'P', 'S');
UPDATE CONFIGURACOES SET FILIALPADRAO = 1, CONTADESPESA = '4.01.005';
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
BEGIN
  WHILE (I <= 1000) DO BEGIN
    INSERT INTO FORNECEDORES (CODFORNECEDOR, NOME, STATUS, LIXEIRA)
      VALUES (:I, 'Fornecedor ' || LPAD(:I, 4, '0'), 'A', 'N');
    I = I + 1;
  END
END^
/* Ten paid installments per movement; two payments in three within the last year, about 550 a day. */
EXECUTE BLOCK AS
DECLARE M INTEGER = 1;
DECLARE K INTEGER;
DECLARE P INTEGER;
BEGIN
  WHILE (M <= 30000) DO BEGIN
    INSERT INTO MOVIMENTOSPRODUTOS (CODMOVIMENTO, CODIGOCONTABIL, CODFILIAL, DATA, TIPO, VALORTOTAL, TOTALGERAL, SITUACAO)
      VALUES (:M, '4.01.005', 1, DATEADD(-MOD(:M, 1100) DAY TO CURRENT_DATE), 'DP', 1000, 1000, 'A');
    INSERT INTO FORNMOVIMENTO (CODMOVIMENTO, CODFORNECEDOR) VALUES (:M, 1 + MOD(:M, 1000));
    INSERT INTO DOCUMENTOMOV (CODMOVIMENTO, NRDOCUMENTO) VALUES (:M, 'NF' || :M);
    INSERT INTO CONTASPAGARRECEBER (CODCONTA, CODMOVIMENTO) VALUES (:M, :M);
    K = 1;
    WHILE (K <= 10) DO BEGIN
      P = (M - 1) * 10 + K;
      INSERT INTO PARCELASCONTAS (CODPARCELA, CODCONTA, NRPARCELA, VALORPARCELA, VENCIMENTO, DOCUMENTO, PAGO)
        VALUES (:P, :M, :K, 100 + MOD(:P, 97), DATEADD(-MOD(:P, 1100) DAY TO CURRENT_DATE), 'NF' || :M || '/' || :K, 'S');
      INSERT INTO PARCELASPGTO (CODPARCELAPGTO, CODPARCELA, VALOR, DATA, TIPO, CODFILIAL, CODIGOCONTABIL)
        VALUES (:P, :P, 100 + MOD(:P, 97),
                IIF(MOD(:P, 3) < 2, DATEADD(-MOD(:P / 3, 365) DAY TO CURRENT_DATE),
                                    DATEADD(-365 - MOD(:P, 730) DAY TO CURRENT_DATE)),
                'D', 1, '2.01.001');
      K = K + 1;
    END
    M = M + 1;
  END
END^
SET TERM ; ^
SET GENERATOR GEN_PARCELASPGTO TO 300000;
)";

// The list's rows straight from the base tables, on the payment-date index (or the supplier's movements).
const char* kManual =
    "SELECT PG.CODPARCELAPGTO, P.CODPARCELA, FM.CODFORNECEDOR, F.NOME, PG.DATA, PG.VALOR, PG.TIPO, "
    "PG.CODIGOCONTABIL, P.NRPARCELA, P.VALORPARCELA, P.VENCIMENTO, P.PAGO, P.DOCUMENTO, M.CODMOVIMENTO, "
    "M.CODIGOCONTABIL, M.TIPO, PL.DESCRICAO, M.CODFILIAL, FI.NOME, D.NRDOCUMENTO "
    "FROM PARCELASPGTO PG JOIN PARCELASCONTAS P ON P.CODPARCELA = PG.CODPARCELA "
    "JOIN CONTASPAGARRECEBER CPR ON CPR.CODCONTA = P.CODCONTA "
    "JOIN MOVIMENTOSPRODUTOS M ON M.CODMOVIMENTO = CPR.CODMOVIMENTO "
    "LEFT JOIN FORNMOVIMENTO FM ON FM.CODMOVIMENTO = M.CODMOVIMENTO "
    "LEFT JOIN FORNECEDORES F ON F.CODFORNECEDOR = FM.CODFORNECEDOR "
    "LEFT JOIN PLANOSDECONTAS PL ON PL.CODIGOCONTABIL = M.CODIGOCONTABIL "
    "LEFT JOIN FILIAIS FI ON FI.CODFILIAL = M.CODFILIAL "
    "LEFT JOIN DOCUMENTOMOV D ON D.CODMOVIMENTO = M.CODMOVIMENTO "
    "WHERE M.TIPO IN ('CO', 'DP', 'DF') %1 %2";

// Same columns and conditions as kManual, but the joins start from the supplier's movements, so a
// condition on FM.CODFORNECEDOR begins with one supplier's few rows instead of all the payments.
// %1 takes the extra WHERE terms and %2 the ORDER BY.
const char* kManualFornecedor =
    "SELECT PG.CODPARCELAPGTO, P.CODPARCELA, FM.CODFORNECEDOR, F.NOME, PG.DATA, PG.VALOR, PG.TIPO, "
    "PG.CODIGOCONTABIL, P.NRPARCELA, P.VALORPARCELA, P.VENCIMENTO, P.PAGO, P.DOCUMENTO, M.CODMOVIMENTO, "
    "M.CODIGOCONTABIL, M.TIPO, PL.DESCRICAO, M.CODFILIAL, FI.NOME, D.NRDOCUMENTO "
    "FROM FORNMOVIMENTO FM JOIN MOVIMENTOSPRODUTOS M ON M.CODMOVIMENTO = FM.CODMOVIMENTO "
    "JOIN CONTASPAGARRECEBER CPR ON CPR.CODMOVIMENTO = M.CODMOVIMENTO "
    "JOIN PARCELASCONTAS P ON P.CODCONTA = CPR.CODCONTA "
    "JOIN PARCELASPGTO PG ON PG.CODPARCELA = P.CODPARCELA "
    "LEFT JOIN FORNECEDORES F ON F.CODFORNECEDOR = FM.CODFORNECEDOR "
    "LEFT JOIN PLANOSDECONTAS PL ON PL.CODIGOCONTABIL = M.CODIGOCONTABIL "
    "LEFT JOIN FILIAIS FI ON FI.CODFILIAL = M.CODFILIAL "
    "LEFT JOIN DOCUMENTOMOV D ON D.CODMOVIMENTO = M.CODMOVIMENTO "
    "WHERE M.TIPO IN ('CO', 'DP', 'DF') %1 %2";

// One row of the printed table, with times in ms (best of 3). The list's dataset, its own SQL on a
// bare Statement and the hand-written SELECT are each timed for the first screen and for the whole
// list. linhas and linhasManual count the whole list both ways, and iguais says whether the sorted
// payment codes match.
struct Linha {
    const char* nome;
    double tela = 0, telaVisao = 0, telaManual = 0, inteira = 0, visao = 0, manual = 0, total = 0;
    int linhas = 0, linhasManual = 0;
    bool iguais = true;
};

// Resident memory of the process, in MB.
double residenteMb() {
    // Reads the process's own statm, whose second number is the resident size in pages. If the
    // file cannot be opened or parsed, the result is 0.
    FILE* f = std::fopen("/proc/self/statm", "r");
    long paginas = 0, residentes = 0;
    if (f) {
        if (std::fscanf(f, "%ld %ld", &paginas, &residentes) != 2)
            residentes = 0;
        std::fclose(f);
    }
    // Pages times page size, in MiB: 25,600 resident pages of 4,096 bytes give 100.0.
    return residentes * (sysconf(_SC_PAGESIZE) / 1048576.0);
}

// Runs f the given number of times and keeps the fastest, so a first run that warms the caches
// does not count. Whatever the last run leaves open or fetched stays that way for the caller.
template <typename F> double medir(F&& f, int vezes = 3) {
    double melhor = 1e18;
    for (int i = 0; i < vezes; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        // nsecsElapsed is in nanoseconds; dividing by 1e6 gives ms with fractions.
        melhor = std::min(melhor, t.nsecsElapsed() / 1e6);
    }
    return melhor;
}

// Stops a fetch once the first screen is in hand.
struct Bastam {};

} // namespace

// Seeds a fresh database in a temporary folder, times each search, prints the table and then the
// year list's memory. The folder and its file go away when dir goes out of scope at return.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(u"pagas.fdb"_s);
    QElapsedTimer relogio;
    relogio.start();
    // Creation and seeding are timed together by relogio.
    schema::createDatabase(path, false);
    {
        // The seeding connection lives only in this block, which ends before the data modules
        // connect.
        db::Database seed;
        seed.databaseName = path;
        seed.params = {u"user_name=SYSDBA"_s, u"password=masterkey"_s};
        seed.open();
        db::runScript(&seed, QString::fromUtf8(kSeed), u"seed"_s);
        db::Transaction t(&seed);
        // Recomputes the selectivity of every user index after the bulk insert, so the optimizer
        // plans on the seeded data. System indices (RDB$SYSTEM_FLAG other than 0) are left alone.
        for (const auto& r :
             db::selectSql(&t, u"SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE RDB$SYSTEM_FLAG = 0"_s))
            db::executeSql(&t, u"SET STATISTICS INDEX %1"_s.arg(r[0].toString()));
        t.commit();
    }
    std::printf("seeded in %.1f s\n", relogio.elapsed() / 1000.0);

    // The application's data modules on the seeded file; QContasPagas is the dataset behind the
    // paid-accounts list.
    DataModules modulos;
    DataModules::Opcoes op;
    op.caminho = path;
    modulos.criar(op);
    TDmAuxiliar* aux = modulos.dmAuxiliar;
    db::Dataset* q = aux->QContasPagas;
    const QDate hoje = QDate::currentDate();

    std::vector<Linha> tabela;
    // Builds one table row. filtro and ordem go to FiltrarContasPagas, and filtroManual and
    // ordemManual fill base's %1 and %2. valores is bound by position both to the dataset's
    // paramNames() and to the ? marks of the bare statements, so the two orders must agree.
    const auto caso = [&](const char* nome, const QString& filtro, const QString& ordem, const QString& filtroManual,
                          const QString& ordemManual, const QVariantList& valores, const char* base = kManual) {
        Linha l{nome};
        const auto abrir = [&] {
            // The list's statement is rewritten with the filter and order before its parameters
            // are set; every measured run repeats this, as the screen does.
            aux->FiltrarContasPagas(filtro, ordem);
            const QStringList nomes = q->paramNames();
            for (int i = 0; i < nomes.size(); ++i)
                q->paramByName(nomes[i]).setValue(valores.value(i));
            q->open();
        };
        const auto pintar = [&] {
            // Only rows the dataset already holds are painted: at most kTela, fewer when the
            // search has fewer rows.
            const int n = std::min(kTela, q->recordCount());
            for (int r = 0; r < n; ++r)
                for (int c = 0; c < int(q->fields().size()); ++c)
                    (void)q->rowDisplayText(r, c);
        };
        // As the screen does it: rewrite, set the parameters, open and paint the first screen of rows (the
        // footer's total comes a moment later, from the server).
        l.tela = medir([&] {
            abrir();
            pintar();
        });
        // Runs right after the screen measure, on the dataset as its first screen left it. If
        // every row is already fetched, the sum is taken locally; otherwise a COUNT and SUM go to
        // the server.
        l.total = medir([&] {
            if (q->fetchedAll())
                (void)q->sum(u"TOTALPAGO"_s);
            else
                (void)q->aggregate(u"COUNT(*), SUM(TOTALPAGO)"_s);
        });
        // Ctrl+End: the whole list read.
        l.inteira = medir([&] {
            abrir();
            q->fetchAll();
            pintar();
        });
        // After fetchAll the count is the whole list, which the bare queries are checked against.
        l.linhas = q->recordCount();
        std::vector<int> daLista;
        // Each row is identified by its payment code, so the two lists are compared by these
        // codes.
        const int ic = q->field(u"CODPARCELAPGTO"_s)->index();
        for (int r = 0; r < q->recordCount(); ++r)
            daLista.push_back(q->rowValue(r, ic).toInt());
        std::vector<int> doManual;
        // Runs the hand-written SELECT in a transaction of its own, keeping each row's code in
        // doManual and adding up column 5 (PG.VALOR) as a reader would. Throwing Bastam out of the
        // row callback ends the fetch at limite rows.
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
                        soma += r[5].toDouble();
                        if (int(doManual.size()) >= limite)
                            throw Bastam{};
                    });
                } catch (const Bastam&) {
                }
                (void)soma;
            }
            // The statement's scope ends before its transaction is committed.
            t.commit();
        };
        // The list's own statement through the bare Statement: what the server costs, without the dataset.
        const auto visao = [&](int limite) {
            db::Transaction t(modulos.dm->Database);
            {
                db::Statement st(modulos.dm->Database, &t);
                // The dataset's SQL uses named parameters; each ":NAME" becomes "?" so the bare
                // Statement can take them by position.
                QString sql = q->sqlText();
                for (const QString& nome : q->paramNames())
                    sql.replace(QLatin1Char(':') + nome, QStringLiteral("?"));
                st.prepare(sql);
                for (int i = 0; i < st.paramCount(); ++i)
                    st.setParam(i, valores.value(i));
                int n = 0;
                try {
                    st.fetchAll([&](std::vector<QVariant>&&) {
                        if (++n >= limite)
                            throw Bastam{};
                    });
                } catch (const Bastam&) {
                }
            }
            t.commit();
        };
        // 1 << 30 rows is more than any list here has, so these runs read to the end.
        l.visao = medir([&] { visao(1 << 30); });
        l.telaVisao = medir([&] { visao(kTela); });
        l.telaManual = medir([&] { manual(kTela); });
        // The full manual run comes after the 30-row one, so doManual holds the whole list when
        // the codes are compared.
        l.manual = medir([&] { manual(1 << 30); });
        l.linhasManual = int(doManual.size());
        // Sorting makes the comparison ignore row order, since rows that tie on the sort key may
        // come in either order.
        std::sort(daLista.begin(), daLista.end());
        std::sort(doManual.begin(), doManual.end());
        l.iguais = daLista == doManual;
        tabela.push_back(l);
    };

    // Today's payments: 200,000 spread over 365 days is about 550 rows.
    caso("opening: today's payments", u"WHERE DATAPGTO=:DATA"_s, u"ORDER BY DATAPGTO"_s, u"AND PG.DATA = ?"_s,
         u"ORDER BY PG.DATA"_s, {hoje});
    caso("one day, sorted by value", u"WHERE DATAPGTO=:DATA"_s, u"ORDER BY VALORPARCELA"_s, u"AND PG.DATA = ?"_s,
         u"ORDER BY P.VALORPARCELA"_s, {hoje.addDays(-100)});
    // From 30 days back to today is 31 days, about 17,000 payments.
    caso("period of a month", u"WHERE  DATAPGTO>=:DATAI AND DATAPGTO<=:DATAF"_s, u"ORDER BY DATAPGTO"_s,
         u"AND PG.DATA >= ? AND PG.DATA <= ?"_s, u"ORDER BY PG.DATA"_s, {hoje.addDays(-30), hoje});
    // From day 364 back to today covers days 0 to 364, which is every one of the 200,000 recent
    // payments.
    caso("period of a year (200,000 payments)", u"WHERE  DATAPGTO>=:DATAI AND DATAPGTO<=:DATAF"_s,
         u"ORDER BY DATAPGTO"_s, u"AND PG.DATA >= ? AND PG.DATA <= ?"_s, u"ORDER BY PG.DATA"_s,
         {hoje.addDays(-364), hoje});
    caso("year, sorted by supplier", u"WHERE  DATAPGTO>=:DATAI AND DATAPGTO<=:DATAF"_s, u"ORDER BY FORNECEDOR"_s,
         u"AND PG.DATA >= ? AND PG.DATA <= ?"_s, u"ORDER BY F.NOME"_s, {hoje.addDays(-364), hoje});
    // Supplier 417's 30 movements and 300 payments, read from the supplier side. The screen's
    // filter compares the code as a quoted string and takes no parameters, so valores is empty.
    caso("one supplier (quoted code)", u"WHERE CODFORNECEDOR='417'"_s, u"ORDER BY DATAPGTO"_s,
         u"AND FM.CODFORNECEDOR = 417"_s, u"ORDER BY PG.DATA"_s, {}, kManualFornecedor);
    caso("grouped: supplier and a month", u"WHERE CODFORNECEDOR='417' AND DATAPGTO>=:DATAI AND DATAPGTO<=:DATAF"_s,
         u"ORDER BY DATAPGTO"_s, u"AND FM.CODFORNECEDOR = 417 AND PG.DATA >= ? AND PG.DATA <= ?"_s,
         u"ORDER BY PG.DATA"_s, {hoje.addDays(-30), hoje}, kManualFornecedor);

    // The two "x FB" columns divide screen by FB 30 and whole by FB all: how much time the dataset
    // adds over the server's own time for the same statement.
    std::printf("\n%-38s %8s %8s %8s %7s | %8s %8s %8s %6s | %8s %7s %s\n", "search (best of 3)", "screen", "FB 30",
                "SQL 30", "x FB", "whole", "FB all", "SQL all", "x FB", "total", "rows", "same rows");
    for (const Linha& l : tabela)
        std::printf("%-38s %8.1f %8.1f %8.1f %7.1f | %8.1f %8.1f %8.1f %6.2f | %8.1f %7d %s\n", l.nome, l.tela,
                    l.telaVisao, l.telaManual, l.tela / l.telaVisao, l.inteira, l.visao, l.manual, l.inteira / l.visao,
                    l.total, l.linhas, l.iguais && l.linhas == l.linhasManual ? "yes" : "NO");
    std::printf(
        "screen: open + first %d rows painted; FB 30: the list's own statement, first %d rows through the bare\n"
        "Statement; SQL 30: the hand-written indexed SELECT's first %d rows; whole: open + Ctrl+End (every row\n"
        "read) + paint; FB all / SQL all: every row of the same two; total: the footer's count and sum from the\n"
        "server (ms, all best of 3).\n",
        kTela, kTela, kTela);

    // Memory of the year's list: after its first screen and after Ctrl+End.
    q->close();
    // Returns freed heap to the system, so the resident size measured before opening is not
    // inflated by the searches above.
    malloc_trim(0);
    const double antes = residenteMb();
    aux->FiltrarContasPagas(u"WHERE  DATAPGTO>=:DATAI AND DATAPGTO<=:DATAF"_s, u"ORDER BY DATAPGTO"_s);
    q->paramByName(u"DATAI"_s).setValue(hoje.addDays(-364));
    q->paramByName(u"DATAF"_s).setValue(hoje);
    q->open();
    const double primeira = residenteMb();
    // Right after open, recordCount is the number of rows read so far.
    const int naPrimeira = q->recordCount();
    // last() moves to the final row, which reads every remaining row into memory.
    q->last();
    const double todas = residenteMb();
    std::printf("year list memory: %.1f MB after the first screen (%d rows read), %.1f MB after Ctrl+End (%d rows)\n",
                primeira - antes, naPrimeira, todas - antes, q->recordCount());
    return 0;
}
