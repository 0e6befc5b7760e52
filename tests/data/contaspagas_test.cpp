// The paid-accounts list over VWCONTASPAGAS: every payment of an installment, a supplier's or not, and the
// upgrade that brings an existing database to it.

#include "support/modulos.h"

#include "data/schema.h"
#include "data/tdm.h"
#include "data/tdmauxiliar.h"
#include "platform/db/dataset.h"
#include "platform/db/script.h"
#include "platform/db/statement.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>

namespace {

// An employee's expense (no FORNMOVIMENTO row) and one with a FORNMOVIMENTO row but no supplier, each with an
// installment paid three days ago.
const char* kSemFornecedor = R"(
INSERT INTO MOVIMENTOSPRODUTOS (CODMOVIMENTO, CODIGOCONTABIL, CODFILIAL, TIPO, DATA)
  SELECT 900001, CODIGOCONTABIL, (SELECT FIRST 1 CODFILIAL FROM FILIAIS), 'DF', CURRENT_DATE - 10 FROM PLANOSDECONTAS ROWS 1;
INSERT INTO CONTASPAGARRECEBER (CODCONTA, CODMOVIMENTO) VALUES (900001, 900001);
INSERT INTO PARCELASCONTAS (CODPARCELA, CODCONTA, NRPARCELA, VALORPARCELA, VENCIMENTO, PAGO)
  VALUES (900001, 900001, 1, 75.5, CURRENT_DATE - 5, 'S');
INSERT INTO PARCELASPGTO (CODPARCELAPGTO, CODPARCELA, VALOR, DATA, TIPO) VALUES (900001, 900001, 75.5, CURRENT_DATE - 3, 'D');
INSERT INTO MOVIMENTOSPRODUTOS (CODMOVIMENTO, CODIGOCONTABIL, CODFILIAL, TIPO, DATA)
  SELECT 900002, CODIGOCONTABIL, (SELECT FIRST 1 CODFILIAL FROM FILIAIS), 'DP', CURRENT_DATE - 10 FROM PLANOSDECONTAS ROWS 1;
INSERT INTO FORNMOVIMENTO (CODMOVIMENTO, CODFORNECEDOR) VALUES (900002, NULL);
INSERT INTO CONTASPAGARRECEBER (CODCONTA, CODMOVIMENTO) VALUES (900002, 900002);
INSERT INTO PARCELASCONTAS (CODPARCELA, CODCONTA, NRPARCELA, VALORPARCELA, VENCIMENTO, PAGO)
  VALUES (900002, 900002, 1, 20, CURRENT_DATE - 5, 'N');
INSERT INTO PARCELASPGTO (CODPARCELAPGTO, CODPARCELA, VALOR, DATA, TIPO) VALUES (900002, 900002, 12.25, CURRENT_DATE - 3, 'D');
)";

// The view as it was before the upgrade step: suppliers' payments only.
const char* kViewAntiga = R"(
RECREATE VIEW VWCONTASPAGAS (
  CODPARCELAPGTO, CODPARCELA, CODFORNECEDOR, FORNECEDOR, DATA, DATAPGTO,
  TOTALPAGO, TIPOPGTO, CODIGOCONTABILPGTO, NRPARCELA, VALORPARCELA,
  VENCIMENTO, PAGO, DOCUMENTO, CODMOVIMENTO, CODIGOCONTABIL, TIPO,
  PLANODECONTAS, CODFILIAL, FILIAL, NRDOCUMENTOMOV)
AS
SELECT
  PG.CODPARCELAPGTO, P.CODPARCELA, FM.CODFORNECEDOR, F.NOME, PG.DATA, PG.DATA,
  PG.VALOR, PG.TIPO, PG.CODIGOCONTABIL, P.NRPARCELA, P.VALORPARCELA,
  P.VENCIMENTO, P.PAGO, P.DOCUMENTO, M.CODMOVIMENTO, M.CODIGOCONTABIL, M.TIPO,
  PL.DESCRICAO, M.CODFILIAL, FI.NOME, D.NRDOCUMENTO
FROM PARCELASPGTO PG
  JOIN PARCELASCONTAS P ON (P.CODPARCELA = PG.CODPARCELA)
  JOIN CONTASPAGARRECEBER CPR ON (CPR.CODCONTA = P.CODCONTA)
  JOIN MOVIMENTOSPRODUTOS M ON (M.CODMOVIMENTO = CPR.CODMOVIMENTO)
  JOIN FORNMOVIMENTO FM ON (FM.CODMOVIMENTO = M.CODMOVIMENTO)
  JOIN FORNECEDORES F ON (F.CODFORNECEDOR = FM.CODFORNECEDOR)
  LEFT JOIN PLANOSDECONTAS PL ON (PL.CODIGOCONTABIL = M.CODIGOCONTABIL)
  LEFT JOIN FILIAIS FI ON (FI.CODFILIAL = M.CODFILIAL)
  LEFT JOIN DOCUMENTOMOV D ON (D.CODMOVIMENTO = M.CODMOVIMENTO)
WHERE M.TIPO IN ('CO', 'DP', 'DF');
DELETE FROM VERSAOESQUEMA WHERE VERSAO > 1;
)";

// Two years of other payments, none of them in the dates or of the supplier the tests look for: 3,000 of a
// supplier's expenses and 3,000 of employees' expenses.
const char* kVolume = R"(
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE M INTEGER = 0;
DECLARE K INTEGER;
DECLARE P INTEGER;
BEGIN
  INSERT INTO FORNECEDORES (CODFORNECEDOR, NOME, STATUS, LIXEIRA) VALUES (990, 'Volume', 'A', 'N');
  WHILE (M < 600) DO BEGIN
    INSERT INTO MOVIMENTOSPRODUTOS (CODMOVIMENTO, CODIGOCONTABIL, CODFILIAL, TIPO, DATA)
      SELECT 800000 + :M, CODIGOCONTABIL, (SELECT FIRST 1 CODFILIAL FROM FILIAIS), IIF(MOD(:M, 2) = 0, 'DP', 'DF'),
             CURRENT_DATE - 400 FROM PLANOSDECONTAS ROWS 1;
    IF (MOD(M, 2) = 0) THEN
      INSERT INTO FORNMOVIMENTO (CODMOVIMENTO, CODFORNECEDOR) VALUES (800000 + :M, 990);
    INSERT INTO CONTASPAGARRECEBER (CODCONTA, CODMOVIMENTO) VALUES (800000 + :M, 800000 + :M);
    K = 0;
    WHILE (K < 10) DO BEGIN
      P = 8000000 + M * 10 + K;
      INSERT INTO PARCELASCONTAS (CODPARCELA, CODCONTA, NRPARCELA, VALORPARCELA, VENCIMENTO, PAGO)
        VALUES (:P, 800000 + :M, :K + 1, 10, CURRENT_DATE - 300, 'S');
      INSERT INTO PARCELASPGTO (CODPARCELAPGTO, CODPARCELA, VALOR, DATA, TIPO)
        VALUES (:P, :P, 10, CURRENT_DATE - 30 - MOD(:P, 700), 'D');
      K = K + 1;
    END
    M = M + 1;
  END
END^
SET TERM ; ^
)";

// Reads a script from the program's resources; a missing resource gives an empty string.
QString recurso(const QString& nome) {
    QFile f(QStringLiteral(":/schema/") + nome);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The statement that defines VWCONTASPAGAS in a script, from its CREATE to the first ";".
QString definicao(const QString& script) {
    // OR ALTER is optional so both the new-database script and the upgrade step match, and [^;]*
    // stops the match at the statement's end.
    static const QRegularExpression re(QStringLiteral("CREATE (OR ALTER )?VIEW VWCONTASPAGAS[^;]*;"));
    QString d = re.match(script).captured(0);
    // Both forms are made to read alike so only the view's body is compared.
    d.replace(QStringLiteral("CREATE OR ALTER VIEW"), QStringLiteral("CREATE VIEW"));
    // Comments inside are allowed to differ.
    d.remove(QRegularExpression(QStringLiteral("/\\*.*?\\*/"), QRegularExpression::DotMatchesEverythingOption));
    // simplified folds line breaks and runs of spaces, so layout alone never makes two definitions
    // differ.
    return d.simplified();
}

} // namespace

class ContasPagasTest : public testing_support::ModulosTest {
protected:
    // The general data module's transaction, shared by the scripts and the queries in these tests.
    db::Transaction* tr() { return modulos->dm->Transaction; }
    std::vector<std::vector<QVariant>> todos(const QString& sql, const QVariantList& p = {}) {
        return db::selectSql(tr(), sql, p);
    }
    // Commits this transaction's pending work, keeping it open, before the script runs in a
    // transaction of its own.
    void script(const char* texto) {
        tr()->commitRetaining();
        db::runScript(modulos->dm->Database, QString::fromUtf8(texto), QStringLiteral("teste"));
    }
    // Rows this connection has read so far, as the server counts them.
    qint64 lidas() {
        // A new transaction on each call: the MON$ tables hold one snapshot per transaction, so a
        // fresh one gives the counts as they stand now.
        db::Transaction t(modulos->dm->Database);
        return db::executeSql(&t, QStringLiteral("SELECT R.MON$RECORD_SEQ_READS + R.MON$RECORD_IDX_READS FROM "
                                                 "MON$ATTACHMENTS A JOIN MON$RECORD_STATS R ON R.MON$STAT_ID = "
                                                 "A.MON$STAT_ID WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION"))
            .at(0)
            .toLongLong();
    }
};

// 900001 has no FORNMOVIMENTO row, and 900002 has one with a null supplier. Both must appear with
// empty supplier columns, and 900002 must appear even though only 12.25 of its 20 is paid.
TEST_F(ContasPagasTest, PagamentoSemFornecedorApareceComFornecedorVazio) {
    script(kSemFornecedor);
    const auto r = todos(QStringLiteral("SELECT CODPARCELAPGTO, CODFORNECEDOR, FORNECEDOR, TOTALPAGO, TIPO, PAGO FROM "
                                        "VWCONTASPAGAS WHERE CODPARCELAPGTO >= 900001 ORDER BY CODPARCELAPGTO"));
    ASSERT_EQ(r.size(), 2u) << "each payment once";
    EXPECT_EQ(r[0][0].toInt(), 900001);
    EXPECT_TRUE(r[0][1].isNull());
    EXPECT_TRUE(r[0][2].isNull());
    EXPECT_DOUBLE_EQ(r[0][3].toDouble(), 75.5);
    EXPECT_EQ(r[0][4].toString(), QStringLiteral("DF"));
    EXPECT_EQ(r[1][0].toInt(), 900002);
    EXPECT_TRUE(r[1][1].isNull());
    EXPECT_DOUBLE_EQ(r[1][3].toDouble(), 12.25);

    // Every payment of a payable installment is listed, a supplier's or not, exactly once.
    const int pagamentos = todos(QStringLiteral(
        "SELECT COUNT(*) FROM PARCELASPGTO G JOIN PARCELASCONTAS P ON P.CODPARCELA = G.CODPARCELA JOIN "
        "CONTASPAGARRECEBER C ON C.CODCONTA = P.CODCONTA JOIN MOVIMENTOSPRODUTOS M ON M.CODMOVIMENTO = "
        "C.CODMOVIMENTO WHERE M.TIPO IN ('CO', 'DP', 'DF')"))[0][0]
                               .toInt();
    const auto lista = todos(QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT CODPARCELAPGTO) FROM VWCONTASPAGAS"))[0];
    EXPECT_EQ(lista[0].toInt(), pagamentos);
    EXPECT_EQ(lista[1].toInt(), pagamentos);

    // The receipt's list had it already: a paid installment of an employee's expense.
    const auto recibo =
        todos(QStringLiteral("SELECT PAGO, CODFORNECEDOR, TOTALPAGO FROM SPCONTASPAGAS WHERE CODPARCELA = 900001"));
    ASSERT_EQ(recibo.size(), 1u);
    EXPECT_EQ(recibo[0][0].toString(), QStringLiteral("S"));
    EXPECT_TRUE(recibo[0][1].isNull());
    EXPECT_DOUBLE_EQ(recibo[0][2].toDouble(), 75.5);
}

TEST_F(ContasPagasTest, TelaAchaEAbreOPagamentoSemFornecedor) {
    script(kSemFornecedor);
    TDmAuxiliar* aux = modulos->dmAuxiliar;
    // QContasPagas is the list's dataset, and FiltrarContasPagas rewrites its statement before
    // each open.
    db::Dataset* q = aux->QContasPagas;
    // DATA is set to three days ago, the date of both sample payments.
    aux->FiltrarContasPagas(QStringLiteral("WHERE DATAPGTO=:DATA"), QStringLiteral("ORDER BY DATAPGTO"));
    q->paramByName(QStringLiteral("DATA")).setValue(QDate::currentDate().addDays(-3));
    q->open();
    ASSERT_TRUE(q->locate(QStringLiteral("CODPARCELAPGTO"), 900001));
    EXPECT_TRUE(q->field(QStringLiteral("FORNECEDOR"))->asString().isEmpty());
    EXPECT_EQ(q->field(QStringLiteral("CODMOVIMENTO"))->asInteger(), 900001);
    // What "Estornar" and "Alterar" open.
    aux->AbrirPagamento(900001);
    ASSERT_EQ(aux->QAlterarPagamentoParcela->recordCount(), 1);
    EXPECT_DOUBLE_EQ(aux->QAlterarPagamentoParcela->field(QStringLiteral("VALOR"))->asFloat(), 75.5);

    // A supplier's filter leaves it out.
    q->close();
    // Supplier 5 has payments in the fixture data, so the list is not empty, yet the supplierless
    // payment is not among them.
    aux->FiltrarContasPagas(QStringLiteral("WHERE CODFORNECEDOR='5'"), QStringLiteral("ORDER BY DATAPGTO"));
    q->open();
    EXPECT_FALSE(q->locate(QStringLiteral("CODPARCELAPGTO"), 900001));
    EXPECT_FALSE(q->isEmpty());
}

// The screen's filters read the payments they show, not the whole table.
TEST_F(ContasPagasTest, FiltrosDaTelaNaoLeemTodosOsPagamentos) {
    script(kSemFornecedor);
    // kVolume adds 6,000 payments numbered from 8000000, each of supplier 990 or of none. They are
    // dated 30 to 729 days back, since MOD(P, 700) runs 0 to 699, so no case below matches them.
    script(kVolume);
    // Fresh index statistics, as a live database has them (a new index knows nothing of its rows).
    for (const auto& r :
         todos(QStringLiteral("SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE RDB$SYSTEM_FLAG = 0")))
        db::executeSql(tr(), QStringLiteral("SET STATISTICS INDEX %1").arg(r[0].toString()));
    tr()->commit();
    const QDate hoje = QDate::currentDate();
    struct Caso {
        const char* filtro;
        QVariantList parametros;
        int linhasMinimas;
    };
    // Each case is a filter the screen makes and the fewest rows it must return: both sample
    // payments for the dates, and supplier 5's own payments.
    const Caso casos[] = {
        {"WHERE DATAPGTO=:DATA", {hoje.addDays(-3)}, 2},
        {"WHERE  DATAPGTO>=:DATAI AND DATAPGTO<=:DATAF", {hoje.addDays(-5), hoje.addDays(-1)}, 2},
        {"WHERE CODFORNECEDOR='5'", {}, 1},
        {"WHERE CODFORNECEDOR='5'AND DATAPGTO>=:DATAI AND DATAPGTO<=:DATAF", {hoje.addDays(-40), hoje}, 1},
    };
    for (const Caso& c : casos) {
        // The statement the screen's filter makes.
        modulos->dmAuxiliar->FiltrarContasPagas(QString::fromLatin1(c.filtro), QStringLiteral("ORDER BY DATAPGTO"));
        // Named parameters become ? so selectSql binds the case's values by position.
        const QString sql = modulos->dmAuxiliar->QContasPagas->sqlText().replace(
            QRegularExpression(QStringLiteral(":[A-Z]+")), QStringLiteral("?"));
        todos(sql, c.parametros); // metadata read once, as a running program has it
        // Committed after the first run, so the measured run starts in a fresh transaction.
        tr()->commit();
        const qint64 antes = lidas();
        const auto linhas = todos(sql, c.parametros);
        tr()->commit();
        // At least the sample payments must come back, and each row's first column, its payment
        // code, must stay below the volume's numbers.
        EXPECT_GE(int(linhas.size()), c.linhasMinimas) << c.filtro;
        for (const auto& l : linhas)
            EXPECT_LT(l[0].toInt(), 8000000) << c.filtro << ": none of the other payments matches";
        // 600 is a tenth of the 6,000 added payments: an index lookup stays well under it, while a
        // scan of the table would pass it.
        EXPECT_LT(lidas() - antes, 600) << c.filtro << ": 6,000 payments that do not match must not be read";
    }
}

TEST_F(ContasPagasTest, BancoExistenteRecebeACorrecaoEFicaIgualAUmNovo) {
    // The same definition for a new database and for the upgrade step.
    const QString nova = definicao(recurso(QStringLiteral("objetos.sql")));
    ASSERT_FALSE(nova.isEmpty());
    EXPECT_EQ(definicao(recurso(QStringLiteral("atualizacoes/002_contaspagas_sem_fornecedor.sql"))), nova);

    // A database made before the step.
    script(kViewAntiga);
    script(kSemFornecedor);
    db::Database* banco = modulos->dm->Database;
    EXPECT_EQ(schema::databaseVersion(banco), 1);
    const QString pago = QStringLiteral("SELECT COUNT(*) FROM VWCONTASPAGAS WHERE CODPARCELAPGTO = 900001");
    EXPECT_EQ(todos(pago)[0][0].toInt(), 0) << "the fault being mended";
    tr()->commit();

    // upgrade returns the version it reached; a second call finds every step applied and returns
    // the same.
    EXPECT_EQ(schema::upgrade(banco), schema::currentVersion());
    EXPECT_GE(schema::currentVersion(), 2);
    EXPECT_EQ(schema::databaseVersion(banco), schema::currentVersion());
    EXPECT_EQ(todos(pago)[0][0].toInt(), 1);
    EXPECT_EQ(schema::upgrade(banco), schema::currentVersion()) << "nothing more to do";

    // Upgraded and new databases end with the same objects.
    const QString objetos = QStringLiteral("SELECT TRIM(R.RDB$RELATION_NAME), R.RDB$VIEW_SOURCE FROM "
                                           "RDB$RELATIONS R WHERE R.RDB$SYSTEM_FLAG = 0 "
                                           "ORDER BY 1");
    const QString colunas = QStringLiteral(
        "SELECT TRIM(RDB$RELATION_NAME), TRIM(RDB$FIELD_NAME), RDB$FIELD_POSITION FROM RDB$RELATION_FIELDS "
        "WHERE RDB$SYSTEM_FLAG = 0 ORDER BY 1, 3");
    // Read in the upgraded database's transaction before the commit, then compared with the same
    // queries on a brand-new database.
    const auto atualizado = std::make_pair(todos(objetos), todos(colunas));
    tr()->commit();
    auto novo = testing_support::connect(testing_support::freshSchemaDatabase(false));
    db::Transaction t(novo.get());
    EXPECT_EQ(schema::databaseVersion(novo.get()), schema::currentVersion());
    // Equal view sources show the upgraded definition matches a new one's text. The column
    // queries, ordered by position, catch a column added, dropped or moved.
    EXPECT_TRUE(atualizado.first == db::selectSql(&t, objetos)) << "view sources differ";
    EXPECT_TRUE(atualizado.second == db::selectSql(&t, colunas)) << "columns differ";
}

// A database with no VERSAOESQUEMA reports version 0. upgrade leaves it at 0 without creating the
// schema's objects, here checked through the view.
TEST(Esquema, BancoSemTabelaDeVersaoNaoEhTocado) {
    auto banco =
        testing_support::connect(testing_support::freshDatabase(QStringLiteral("CREATE TABLE T (A INTEGER);")));
    EXPECT_EQ(schema::databaseVersion(banco.get()), 0);
    EXPECT_EQ(schema::upgrade(banco.get()), 0);
    db::Transaction t(banco.get());
    EXPECT_TRUE(
        db::selectSql(&t, QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'VWCONTASPAGAS'"))
            .empty());
}
