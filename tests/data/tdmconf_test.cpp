/*
 * Tests the configuration module. It covers the static number formats by decimal places, which
 * datasets open at startup, filling old configuration rows on edit, the activity log, the users
 * allowed to log in, access checks, and the bulk grant of every table to one user. The log must be
 * committed on its own, so it survives a screen's rollback, and writing it must not read the
 * existing log. SemUsuariosTest rebuilds the fixture without the sample, so no user exists.
 */
#include "support/modulos.h"

#include "data/tdm.h"
#include "data/tdmauxiliar.h"
#include "data/tdmconf.h"
#include "platform/db/script.h"
#include "platform/db/statement.h"

// Price and sign formats are empty below two places. Quantities use optional digits and prices use
// fixed ones. For example, 2 gives "###,##0.##", "###,##0.00" and "0.00;-0.00". Outside 0 to 6,
// all three formats are empty.
TEST(FormatosConfiguracao, PorCasasDecimais) {
    struct Caso {
        int casas;
        const char* quantidade;
        const char* preco;
        const char* sinal;
    };
    const Caso casos[] = {
        {0, "#,0", "", ""},
        {1, "###,##0.#", "", ""},
        {2, "###,##0.##", "###,##0.00", "0.00;-0.00"},
        {4, "###,##0.####", "###,##0.0000", "0.0000;-0.0000"},
        {6, "###,##0.######", "###,##0.000000", "0.000000;-0.000000"},
        {7, "", "", ""},
        {-1, "", "", ""},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(TDmconf::formatoQuantidade(c.casas), QString::fromLatin1(c.quantidade)) << c.casas;
        EXPECT_EQ(TDmconf::formatoPreco(c.casas), QString::fromLatin1(c.preco)) << c.casas;
        EXPECT_EQ(TDmconf::formatoSinal(c.casas), QString::fromLatin1(c.sinal)) << c.casas;
    }
}

class TDmconfTest : public testing_support::ModulosTest {};

// The instance getters follow the configuration row as posted, without a commit. With one decimal
// place for sales, the price and sign formats are empty, and the quantity format matches the
// static helper's for 1.
TEST_F(TDmconfTest, AbreTudoNaPartidaEOsFormatosSeguemAConfiguracao) {
    TDmconf* conf = modulos->dmconf;
    for (db::Dataset* d :
         {conf->QEmpresa, conf->QFiliais, conf->QUsuarios, conf->QTabelasFunc, conf->QAcaoTabela, conf->QTabelas,
          conf->QAcoes, conf->QConf, conf->QConfPlano, conf->QMensagemsRecados, conf->QLogado, conf->QUsuarioLogado})
        EXPECT_TRUE(d->active()) << d->objectName().toStdString();
    // The log dataset is the one left closed at startup.
    EXPECT_FALSE(conf->QLog->active());
    EXPECT_EQ(conf->QFiliais->recordCount(), 2) << "the sample company has two branches";

    conf->QConf->edit();
    conf->QConf->field(QStringLiteral("CASASDECIMAISVENDA"))->setValue(1);
    conf->QConf->field(QStringLiteral("CASASDECIMAISQTD"))->setValue(1);
    conf->QConf->post();
    EXPECT_EQ(conf->FormatoPrecoVenda(), QString());
    EXPECT_EQ(conf->FormatoVendaSinal(), QString());
    EXPECT_EQ(conf->FormatoQuantidade(), QStringLiteral("###,##0.#"));
}

TEST_F(TDmconfTest, ConfiguracaoAntigaEhCompletadaAoEditar) {
    // The commit and refresh make QConf hold a row whose three columns are null, as an older
    // configuration would.
    db::executeSql(modulos->dm->Transaction,
                   QStringLiteral("UPDATE CONFIGURACOES SET COLUNAS40COL = NULL, ECF = NULL, CODPROD40COL = NULL"));
    modulos->dm->Transaction->commit();
    db::Dataset* q = modulos->dmconf->QConf;
    q->refresh();
    q->edit();
    // The defaults appear on edit, before any post, and the cancel leaves the stored row with its
    // nulls.
    EXPECT_EQ(q->field(QStringLiteral("COLUNAS40COL"))->asInteger(), 40) << "filled as soon as the edit starts";
    EXPECT_EQ(q->field(QStringLiteral("ECF"))->asString(), QStringLiteral("N"));
    EXPECT_EQ(q->field(QStringLiteral("CODPROD40COL"))->asString(), QStringLiteral("C"));
    q->cancel();
}

// GravarLog must commit its entry on its own. A rollback of the default transaction right after it
// undoes the screen's delete but not the log row. The stored entry carries the logged-in user's
// code, today's date, and a description cut to 100 characters from the longer text passed in.
TEST_F(TDmconfTest, GravarLogFicaMesmoQueATelaDesfaca) {
    ASSERT_TRUE(logar(QStringLiteral("MARIA")));
    const QString conta =
        QStringLiteral("SELECT COUNT(*) FROM LOG WHERE DESCRICAO STARTING WITH 'EXCLUIU A MOVIMENTA'");
    const int antes = contar(conta);
    // The screen's own work, in the default transaction, is rolled back after the log entry.
    db::executeSql(modulos->dm->Transaction, QStringLiteral("DELETE FROM FERIADOS"));
    modulos->dmconf->GravarLog(QStringLiteral("EXCLUIU A MOVIMENTAÇÃO CODIGO: 7 ") + QString(120, QLatin1Char('x')));
    modulos->dm->Transaction->rollbackRetaining();
    EXPECT_EQ(contar(conta), antes + 1);
    // Holidays are still there, so the log's commit did not commit the pending delete with it.
    EXPECT_GT(contar(QStringLiteral("SELECT COUNT(*) FROM FERIADOS")), 0);
    const auto row = db::executeSql(
        modulos->dm->Transaction,
        QStringLiteral("SELECT CODUSUARIO, CHAR_LENGTH(DESCRICAO), DATA FROM LOG ORDER BY CODLOG DESC ROWS 1"));
    EXPECT_EQ(row[0].toInt(), 2);
    EXPECT_EQ(row[1].toInt(), 100);
    EXPECT_EQ(row[2].toDate(), QDate::currentDate());
    // Writing the entry does not open the log dataset.
    EXPECT_FALSE(modulos->dmconf->QLog->active());
}

// The script inserts twenty thousand rows in one block, taking keys from the log generator and
// spreading the dates over a thousand days. The test then checks that writing one more entry reads
// only a handful of records.
TEST_F(TDmconfTest, GravarLogNaoLeOLogInteiro) {
    ASSERT_TRUE(logar(QStringLiteral("MARIA")));
    // A few years of entries already there.
    const int existentes = 20000;
    db::runScript(modulos->dm->Database,
                  QStringLiteral("SET TERM ^ ;\nEXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                                 "INSERT INTO LOG (CODLOG, CODUSUARIO, DATA, HORA, DESCRICAO) VALUES "
                                 "(GEN_ID(GEN_LOG, 1), 1, CURRENT_DATE - MOD(:I, 1000), CURRENT_TIME, "
                                 "'ALTEROU PGTO DE PARCELA DA PARCELA ' || :I); I = I + 1; END END^\nSET TERM ; ^\n")
                      .arg(existentes),
                  QStringLiteral("log"));

    const int total = contar(QStringLiteral("SELECT COUNT(*) FROM LOG"));
    ASSERT_GE(total, existentes);

    // Rows this connection has read so far, as the server counts them.
    const auto lidas = [this] {
        db::Transaction t(modulos->dm->Database);
        return db::executeSql(&t, QStringLiteral("SELECT R.MON$RECORD_SEQ_READS + R.MON$RECORD_IDX_READS FROM "
                                                 "MON$ATTACHMENTS A JOIN MON$RECORD_STATS R ON R.MON$STAT_ID = "
                                                 "A.MON$STAT_ID WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION"))
            .at(0)
            .toLongLong();
    };
    const qint64 antes = lidas();
    modulos->dmconf->GravarLog(QStringLiteral("ESTORNOU PGTO DE PARCELA DA PARCELA 12 NO VALOR DE 10,00"));
    // Under 100 reads, against a table of twenty thousand rows, rules out a scan or a fetch of the
    // whole log.
    EXPECT_LT(lidas() - antes, 100) << "the log entry must not read the table";
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM LOG WHERE DESCRICAO = "
                                    "'ESTORNOU PGTO DE PARCELA DA PARCELA 12 NO VALOR DE 10,00'")),
              1)
        << "committed at once, seen by another connection";
    // Exactly one row is added, so the entry is written once.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM LOG")), total + 1);

    // The dataset itself brings no row of the table into memory.
    db::Dataset* q = modulos->dmconf->QLog;
    // Opened directly, the dataset returns no rows however large the table is.
    q->open();
    EXPECT_EQ(q->recordCount(), 0);
    q->close();
}

// The second sample user's employee is made inactive, and a new user is added already inactive.
// Both datasets are refreshed after the commit so the next logins read the changed rows.
TEST_F(TDmconfTest, UsuariosQuePodemEntrar) {
    // An inactive employee does not keep his user out; an inactive user is listed in the register only.
    db::executeSql(modulos->dm->Transaction,
                   QStringLiteral("UPDATE FUNCIONARIOS SET STATUS = 'I' WHERE CODFUNCIONARIO = "
                                  "(SELECT CODFUNCIONARIO FROM USUARIOS WHERE LOGIN = 'MARIA')"));
    db::executeSql(
        modulos->dm->Transaction,
        QStringLiteral(
            "INSERT INTO USUARIOS (CODUSUARIO, LOGIN, SENHA, STATUS, LIXEIRA) VALUES (50, 'JOSE', 'X', 'I', 'N')"));
    modulos->dm->Transaction->commitRetaining();
    modulos->dmconf->QUsuarioLogado->refresh();
    modulos->dmconf->QUsuarios->refresh();
    EXPECT_TRUE(logar(QStringLiteral("MARIA")));
    EXPECT_FALSE(logar(QStringLiteral("JOSE")));
    EXPECT_TRUE(modulos->dmconf->QUsuarios->locate(QStringLiteral("LOGIN"), QStringLiteral("JOSE")));
}

// VerificaAcesso(table, action, show) checks the logged-in user's rights, and shows a message box
// only when show is true and access is denied. The administrator passes. The second user may
// access suppliers but not users, until total access is granted on the server.
TEST_F(TDmconfTest, VerificaAcessoPeloUsuarioLogado) {
    TDmAuxiliar* aux = modulos->dmAuxiliar;
    ASSERT_TRUE(logar(QStringLiteral("ADMIN")));
    EXPECT_TRUE(aux->VerificaAcesso(QStringLiteral("Usuarios"), QStringLiteral("Acessar"), true));
    ASSERT_TRUE(logar(QStringLiteral("MARIA")));
    EXPECT_TRUE(aux->VerificaAcesso(QStringLiteral("Fornecedores"), QStringLiteral("Acessar"), true));
    EXPECT_FALSE(aux->VerificaAcesso(QStringLiteral("Usuarios"), QStringLiteral("Acessar"), false));
    // With show false, a denial leaves no message.
    EXPECT_TRUE(tela->caixas.isEmpty());
    EXPECT_FALSE(aux->VerificaAcesso(QStringLiteral("Usuarios"), QStringLiteral("Acessar"), true));
    ASSERT_EQ(tela->caixas.size(), 1);
    EXPECT_EQ(tela->caixas[0], QStringLiteral("Usuário não autorizado a  (Acessar)  (Usuarios)"));

    // Rights change on the server apply to the next check, without logging in again.
    db::executeSql(modulos->dm->Transaction,
                   QStringLiteral("UPDATE USUARIOS SET ACESSOTOTAL = 'S' WHERE LOGIN = 'MARIA'"));
    modulos->dm->Transaction->commit();
    // The grant is read at check time, so no new login is needed.
    EXPECT_TRUE(aux->VerificaAcesso(QStringLiteral("Usuarios"), QStringLiteral("Acessar"), true));
}

// The fixture built without the sample data, which leaves no user and no log.
class SemUsuariosTest : public testing_support::ModulosTest {
protected:
    bool comExemplo() const override { return false; }
};

// With nobody logged in, every check passes, GravarLog writes nothing, and no message is shown.
TEST_F(SemUsuariosTest, SemUsuariosTudoEhPermitidoENadaEhRegistrado) {
    EXPECT_TRUE(modulos->dmconf->QUsuarioLogado->isEmpty());
    EXPECT_TRUE(modulos->dmAuxiliar->VerificaAcesso(QStringLiteral("Usuarios"), QStringLiteral("Acessar"), true));
    modulos->dmconf->GravarLog(QStringLiteral("nada"));
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM LOG")), 0);
    EXPECT_TRUE(tela->caixas.isEmpty());
}

// "Aces. Geral": every table with its model's actions in place of the user's rights, pending in the open
// transaction until the screen saves; "Cancelar" leaves the rights as they were.
TEST_F(TDmconfTest, AcessoGeralDaTodasAsTabelasComAsAcoesDoModelo) {
    // AcessoGeral reports each step to the callback. The last step numbers the final table out of
    // the total number of tables, and there are at least as many steps as model actions. The first
    // pass rolls back, the second commits, and each pass counts through the transaction and
    // through another connection.
    TDmconf* conf = modulos->dmconf;
    db::Transaction* tr = modulos->dm->Transaction;
    const QString tabelasDaMaria = QStringLiteral(
        "SELECT COUNT(*) FROM TABELASFUNCIONARIOS T JOIN USUARIOS U ON U.CODUSUARIO = T.CODUSUARIO WHERE U.LOGIN = "
        "'MARIA'");
    const QString acoesDaMaria = QStringLiteral(
        "SELECT COUNT(*) FROM ACOESTABELAS A JOIN TABELASFUNCIONARIOS T ON T.CODTABELAFUNC = A.CODTABELAFUNC JOIN "
        "USUARIOS U ON U.CODUSUARIO = T.CODUSUARIO WHERE U.LOGIN = 'MARIA'");
    const int tabelasAntes = contar(tabelasDaMaria), acoesAntes = contar(acoesDaMaria);
    const int tabelas = contar(QStringLiteral("SELECT COUNT(*) FROM TABELAS"));
    const int acoesDoModelo =
        contar(QStringLiteral("SELECT COUNT(*) FROM CONFIGUSUARIO C JOIN TABELAS T ON T.CODTABELA = C.CODTABELA"));
    ASSERT_GT(acoesDoModelo, 0);

    for (const bool gravar : {false, true}) {
        SCOPED_TRACE(gravar ? "Gravar" : "Cancelar");
        ASSERT_TRUE(conf->QUsuarios->locate(QStringLiteral("LOGIN"), QStringLiteral("MARIA")));
        // The previous pass ended its transaction with commit or rollback, so a new one is started
        // here.
        if (!tr->inTransaction())
            tr->startTransaction();
        // The user granted is the current row of QUsuarios, put in edit as the screen does.
        conf->QUsuarios->edit();
        int passos = 0;
        TDmconf::PassoAcesso ultimo;
        conf->AcessoGeral([&](const TDmconf::PassoAcesso& p) {
            ++passos;
            ultimo = p;
        });
        EXPECT_EQ(ultimo.tabela, tabelas);
        EXPECT_EQ(ultimo.tabelas, tabelas);
        EXPECT_GE(passos, acoesDoModelo);
        // Counting through the open transaction shows the pending grant. Counting with contar
        // shows that nothing is committed yet.
        EXPECT_EQ(db::executeSql(tr, tabelasDaMaria).at(0).toInt(), tabelas);
        EXPECT_EQ(db::executeSql(tr, acoesDaMaria).at(0).toInt(), acoesDoModelo);
        EXPECT_EQ(contar(tabelasDaMaria), tabelasAntes) << "another connection sees nothing before Gravar";
        conf->QUsuarios->post();
        if (gravar)
            tr->commit();
        else
            tr->rollback();
        // Reopened after the transaction ends, so both datasets read the rows as they now stand.
        conf->QUsuarios->reopen();
        conf->QTabelasFunc->reopen();
        EXPECT_EQ(contar(tabelasDaMaria), gravar ? tabelas : tabelasAntes);
        EXPECT_EQ(contar(acoesDaMaria), gravar ? acoesDoModelo : acoesAntes);
    }
    // After the committed pass, no table row of that user is left not permitted.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM TABELASFUNCIONARIOS WHERE PERMITIDO <> 'S' AND CODUSUARIO = "
                                    "(SELECT CODUSUARIO FROM USUARIOS WHERE LOGIN = 'MARIA')")),
              0);
}
