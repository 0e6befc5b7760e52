/*
 * Tests the dataset layer against a live database, using the fixture's transaction tr and the
 * helpers ufDataset, addUf, countFromOutside and path. Most tests drive a Dataset through open,
 * append, edit, post, cancel and deleteRecord. They then check its state, its cached rows and what
 * a separate connection counts, which separates a write applied inside tr from one that is
 * committed. Later tests cover master-detail links, the use count kept in tag by AbrirQuery and
 * FecharQuery, the three SQL lines AbrirTabela writes, parameters after the SQL text is rewritten,
 * typed value round trips and formatFloat masks.
 */
#include "fixture.h"

#include "platform/db/dberror.h"
#include "platform/db/queries.h"

using db::Dataset;
using db::DatasetState;

TEST_F(LayerTest, GeneratorKeyIsDrawnOnAppendBeforeDefaultsAndNeverReused) {
    auto q = ufDataset();
    QVariant keySeenByDefaults;
    // afterInsert runs inside append after the generator value is already in CODUF, so it records
    // the key it sees and fills the defaults.
    q->afterInsert = [&](Dataset& d) {
        keySeenByDefaults = d.field(QStringLiteral("CODUF"))->value();
        d.field(QStringLiteral("STATUS"))->setValue(QStringLiteral("A"));
        d.field(QStringLiteral("LIXEIRA"))->setValue(QStringLiteral("N"));
    };
    q->open();
    q->append();
    // A value of 1 here proves the key was drawn before the handler ran, not at post time.
    EXPECT_EQ(keySeenByDefaults.toInt(), 1);
    EXPECT_EQ(q->field(QStringLiteral("STATUS"))->asString(), QStringLiteral("A"));
    EXPECT_EQ(q->field(QStringLiteral("LIXEIRA"))->asString(), QStringLiteral("N"));
    // Cancelling drops the row but not the drawn number, so the next insert through addUf gets 2
    // instead of reusing 1.
    q->cancel();
    addUf(*q, QStringLiteral("SP"), QStringLiteral("São Paulo"));
    EXPECT_EQ(q->field(QStringLiteral("CODUF"))->asInteger(), 2) << "a cancelled row keeps its number";
    // Rolling back does not return numbers to the generator, so the next append draws 3 after the
    // 1 and 2 already used.
    tr->rollbackRetaining();

    // Rolled back or not, the number is gone for good, also for a new connection.
    auto again = ufDataset();
    again->open();
    again->append();
    EXPECT_EQ(again->field(QStringLiteral("CODUF"))->asInteger(), 3);
}

// Post and deleteRecord send their statement at once inside tr and leave nothing cached, while
// only tr's commit makes the change visible to other connections.
TEST_F(LayerTest, PostAndDeleteApplyAtOnceButOnlyTheScreenCommits) {
    auto q = ufDataset();
    q->open();
    addUf(*q, QStringLiteral("MG"), QStringLiteral("Minas Gerais"));
    EXPECT_TRUE(tr->inTransaction());
    // updatesPending false means the insert was sent to the server, not held for a later apply.
    EXPECT_FALSE(q->updatesPending());
    // Applied inside our transaction: a second dataset on it sees the row, another workstation does not.
    Dataset same(tr);
    same.setSql(QStringLiteral("SELECT COUNT(*) AS N FROM UF"));
    same.open();
    EXPECT_EQ(same.field(QStringLiteral("N"))->asInteger(), 1);
    // countFromOutside counts over another connection, which cannot see uncommitted rows.
    EXPECT_EQ(countFromOutside(QStringLiteral("UF")), 0);

    tr->commitRetaining();
    EXPECT_EQ(countFromOutside(QStringLiteral("UF")), 1);
    // commitRetaining keeps the cached rows, so the list is not re-read.
    EXPECT_EQ(q->recordCount(), 1) << "the list keeps its rows";

    // The row leaves the cache at once, while the committed row stays visible outside until the
    // delete is committed.
    q->deleteRecord();
    EXPECT_EQ(q->recordCount(), 0);
    EXPECT_EQ(countFromOutside(QStringLiteral("UF")), 1);
    // The rollback restores the row on the server but not in the cache, which only refresh
    // re-reads.
    tr->rollbackRetaining();
    EXPECT_EQ(countFromOutside(QStringLiteral("UF")), 1);
    q->refresh();
    EXPECT_EQ(q->recordCount(), 1) << "the rolled back delete left the row";
}

TEST_F(LayerTest, RetainingKeepsListsOpenAndEndsTheServerTransaction) {
    auto q = ufDataset();
    q->open();
    addUf(*q, QStringLiteral("RJ"), QStringLiteral("Rio de Janeiro"));
    addUf(*q, QStringLiteral("ES"), QStringLiteral("Espírito Santo"));
    // The cursor is placed on the second row so the check below shows the current record survives
    // the commit.
    q->first();
    q->next();
    tr->commitRetaining();
    EXPECT_TRUE(q->active());
    EXPECT_EQ(q->recordCount(), 2);
    EXPECT_EQ(q->field(QStringLiteral("SIGLA"))->asString(), QStringLiteral("ES"));
    // commitRetaining ends the server transaction while q stays active with its rows and position.
    EXPECT_FALSE(tr->inTransaction()) << "no server transaction outlives the commit";

    // A read-only list never keeps a transaction open.
    auto list = ufDataset();
    list->open();
    // Opening and reading a list does not start a transaction; only a write does, as the post
    // below shows.
    EXPECT_FALSE(tr->inTransaction());
    q->edit();
    q->field(QStringLiteral("NOME"))->setValue(QStringLiteral("ES"));
    q->post();
    EXPECT_TRUE(tr->inTransaction());
    // The rollback reverts NOME on the server; q still holds two rows, and the refreshed list
    // shows the committed name.
    tr->rollbackRetaining();
    EXPECT_EQ(q->recordCount(), 2);
    list->refresh();
    ASSERT_TRUE(list->locate(QStringLiteral("SIGLA"), QStringLiteral("ES")));
    EXPECT_EQ(list->field(QStringLiteral("NOME"))->asString(), QStringLiteral("Espírito Santo"));
}

// A handler that returns Abort turns the post failure into AbortError, which stops the rest of the
// caller's action.
TEST_F(LayerTest, SilentAbortLeavesTheRowInEditAndStopsTheAction) {
    auto q = ufDataset();
    // With SIGLA required, a row that only has NOME set fails on post.
    q->field(QStringLiteral("SIGLA"))->required = true;
    q->onPostError = [](Dataset&, const std::exception&) { return db::PostErrorAction::Abort; };
    q->open();
    bool committed = false;
    // saveAction stands for a screen action: post then commit, so a throw from post skips the
    // commit and committed stays false.
    const auto saveAction = [&] {
        q->post();
        tr->commitRetaining();
        committed = true;
    };
    q->append();
    q->field(QStringLiteral("NOME"))->setValue(QStringLiteral("Sem sigla"));
    EXPECT_THROW(saveAction(), db::AbortError);
    EXPECT_FALSE(committed);
    // The failed post leaves the row in insert with the typed value, and nothing reached the
    // server.
    EXPECT_EQ(q->state(), DatasetState::Insert);
    EXPECT_EQ(q->field(QStringLiteral("NOME"))->asString(), QStringLiteral("Sem sigla"));
    EXPECT_EQ(countFromOutside(QStringLiteral("UF")), 0);

    // Without a handler the error reaches the caller, row still in insert.
    q->onPostError = nullptr;
    // With no handler the original NotNullError reaches the caller unchanged.
    EXPECT_THROW(q->post(), db::NotNullError);
    EXPECT_EQ(q->state(), DatasetState::Insert);
    q->field(QStringLiteral("SIGLA"))->setValue(QStringLiteral("BA"));
    // Once SIGLA has a value the same action posts and commits one row.
    saveAction();
    EXPECT_TRUE(committed);
    EXPECT_EQ(countFromOutside(QStringLiteral("UF")), 1);
}

TEST_F(LayerTest, RefusedWritesLeaveTheFormAsTypedAndAreNeverSentAgain) {
    auto q = ufDataset();
    q->open();
    addUf(*q, QStringLiteral("PR"), QStringLiteral("Paraná"));
    tr->commitRetaining();

    // A refused insert: still in insert with what was typed, nothing cached.
    q->append();
    q->field(QStringLiteral("SIGLA"))->setValue(QStringLiteral("PR"));
    q->field(QStringLiteral("NOME"))->setValue(QStringLiteral("Repetido"));
    EXPECT_THROW(q->post(), db::UniqueKeyError);
    EXPECT_EQ(q->state(), DatasetState::Insert);
    EXPECT_EQ(q->field(QStringLiteral("NOME"))->asString(), QStringLiteral("Repetido"));
    // The refused row is not added to the cache, and updatesPending false shows it is not kept to
    // be sent again.
    EXPECT_EQ(q->recordCount(), 1);
    EXPECT_FALSE(q->updatesPending());
    // Corrected and saved again: one row, not the refused one before it.
    q->field(QStringLiteral("SIGLA"))->setValue(QStringLiteral("SC"));
    q->post();
    tr->commitRetaining();
    // Two rows outside means only the corrected insert was written, not the refused one as well.
    EXPECT_EQ(countFromOutside(QStringLiteral("UF")), 2);

    // A refused change: the form keeps the new values, the list the old ones once cancelled.
    q->edit();
    q->field(QStringLiteral("SIGLA"))->setValue(QStringLiteral("PR"));
    EXPECT_THROW(q->post(), db::UniqueKeyError);
    // A refused change stays in edit with the new value, and cancel restores the committed SC.
    EXPECT_EQ(q->state(), DatasetState::Edit);
    EXPECT_EQ(q->field(QStringLiteral("SIGLA"))->asString(), QStringLiteral("PR"));
    q->cancel();
    EXPECT_EQ(q->field(QStringLiteral("SIGLA"))->asString(), QStringLiteral("SC"));

    // A refused delete: the row is back and the message says it is in use.
    db::executeSql(tr, QStringLiteral("INSERT INTO CIDADE (CODCIDADE, CODUF, NOME) VALUES (1, 1, 'Curitiba')"));
    tr->commitRetaining();
    ASSERT_TRUE(q->locate(QStringLiteral("SIGLA"), QStringLiteral("PR")));
    // The delete must raise ForeignKeyError, and its message must contain "em uso".
    try {
        q->deleteRecord();
        ADD_FAILURE() << "the reference should refuse the delete";
    } catch (const db::ForeignKeyError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("em uso"))) << e.what();
    }
    // After the refusal the row is back in the cache and is the current record.
    EXPECT_EQ(q->recordCount(), 2);
    EXPECT_EQ(q->field(QStringLiteral("SIGLA"))->asString(), QStringLiteral("PR"));

    // Later work of the same dataset goes through alone and commits.
    addUf(*q, QStringLiteral("RS"), QStringLiteral("Rio Grande do Sul"));
    tr->commitRetaining();
    EXPECT_EQ(countFromOutside(QStringLiteral("UF")), 3);
}

TEST_F(LayerTest, EditOnAnEmptyListAddsNothing) {
    auto q = ufDataset();
    q->open();
    // edit on an empty list is ignored and leaves the dataset in browse.
    q->edit();
    EXPECT_EQ(q->state(), DatasetState::Browse);
    // Setting a field outside edit or insert throws NotEditingError instead of creating a row.
    EXPECT_THROW(q->field(QStringLiteral("NOME"))->setValue(QStringLiteral("x")), db::NotEditingError);
    // post in browse does nothing, so no row is written.
    q->post();
    EXPECT_EQ(countFromOutside(QStringLiteral("UF")), 0);
}

// An update or delete that matches no row on the server raises RecordChangedError instead of being
// taken as done.
TEST_F(LayerTest, AWriteThatFindsNoRowIsReportedNotTakenAsDone) {
    auto q = ufDataset();
    q->open();
    addUf(*q, QStringLiteral("AM"), QStringLiteral("Amazonas"));
    addUf(*q, QStringLiteral("AC"), QStringLiteral("Acre"));
    tr->commitRetaining();
    {
        // Another workstation deletes both rows meanwhile.
        auto other = testing_support::connect(path);
        db::Transaction t(other.get());
        db::executeSql(&t, QStringLiteral("DELETE FROM UF"));
        t.commit();
    }
    q->first();
    q->edit();
    q->field(QStringLiteral("NOME"))->setValue(QStringLiteral("Amazonas (novo)"));
    // The update affects no row; the dataset returns to browse and drops the stale row from the
    // cache.
    EXPECT_THROW(q->post(), db::RecordChangedError);
    EXPECT_EQ(q->state(), DatasetState::Browse);
    EXPECT_EQ(q->recordCount(), 1) << "the row deleted elsewhere is no longer shown";
    // Deleting the remaining stale row also affects nothing; the refused delete restores it, so
    // the count stays 1.
    EXPECT_THROW(q->deleteRecord(), db::RecordChangedError);
    EXPECT_EQ(q->recordCount(), 1) << "a refused delete puts its row back";
    EXPECT_FALSE(q->updatesPending());
}

TEST_F(LayerTest, MasterDetailFollowsTheMasterAndSettlesBeforeItPosts) {
    auto uf = ufDataset();
    uf->open();
    addUf(*uf, QStringLiteral("SP"), QStringLiteral("São Paulo"));
    addUf(*uf, QStringLiteral("MG"), QStringLiteral("Minas Gerais"));
    Dataset cidades(tr, QStringLiteral("QCidade"));
    // The :CODUF parameter links the detail to the master's current CODUF.
    cidades.setSql(QStringList{QStringLiteral("SELECT * FROM CIDADE"), QStringLiteral("WHERE CODUF = :CODUF"),
                               QStringLiteral("ORDER BY NOME")});
    cidades.setUpdateTable(QStringLiteral("CIDADE"), QStringLiteral("CODCIDADE"),
                           {QStringLiteral("CODCIDADE"), QStringLiteral("CODUF"), QStringLiteral("NOME")});
    // The generator fills CODCIDADE on append, as for CODUF in ufDataset.
    cidades.setGenerator(QStringLiteral("CODCIDADE"), QStringLiteral("GEN_CIDADE"));
    cidades.setMaster(uf.get());
    uf->first();
    cidades.open();
    cidades.append();
    // append copies the link field from the master's current row, SP, whose key is 1.
    EXPECT_EQ(cidades.field(QStringLiteral("CODUF"))->asInteger(), 1) << "the link is copied from the master";
    cidades.field(QStringLiteral("NOME"))->setValue(QStringLiteral("Campinas"));
    // Scrolling the master posts the changed detail row, then re-reads the detail.
    uf->next();
    // MG has no cities, so the re-read detail is empty.
    EXPECT_EQ(cidades.recordCount(), 0);
    uf->first();
    // Returning to SP re-reads the detail and finds Campinas, so it was posted when the master
    // scrolled away.
    ASSERT_EQ(cidades.recordCount(), 1);
    EXPECT_EQ(cidades.field(QStringLiteral("NOME"))->asString(), QStringLiteral("Campinas"));

    // Posting the master posts a changed detail first and cancels an untouched one.
    uf->edit();
    uf->field(QStringLiteral("NOME"))->setValue(QStringLiteral("Estado de São Paulo"));
    cidades.edit();
    cidades.field(QStringLiteral("NOME"))->setValue(QStringLiteral("Santos"));
    // The changed detail row is posted before the master, leaving the detail in browse with its
    // new value.
    uf->post();
    EXPECT_EQ(cidades.state(), DatasetState::Browse);
    EXPECT_EQ(cidades.field(QStringLiteral("NOME"))->asString(), QStringLiteral("Santos"));
    uf->edit();
    cidades.append();
    // Cancelling the master also settles the detail: the untouched appended row is dropped,
    // leaving one city.
    uf->cancel();
    EXPECT_EQ(cidades.state(), DatasetState::Browse);
    EXPECT_EQ(cidades.recordCount(), 1);
    tr->commitRetaining();
    // Only the one city reaches the server when tr is committed.
    EXPECT_EQ(countFromOutside(QStringLiteral("CIDADE")), 1);
}

TEST_F(LayerTest, UseCountKeepsASharedQueryOpenUntilTheLastRelease) {
    auto q = ufDataset();
    // Each AbrirQuery call raises tag by one, so two calls leave the count at 2.
    db::AbrirQuery(q.get(), true);
    db::AbrirQuery(q.get(), false);
    EXPECT_EQ(q->tag, 2);
    // FecharQuery lowers the count and closes only when it reaches zero, unpreparing the query as
    // well.
    db::FecharQuery(q.get());
    EXPECT_TRUE(q->active());
    db::FecharQuery(q.get());
    EXPECT_FALSE(q->active());
    EXPECT_FALSE(q->prepared());

    // Opened some other way: the first release closes it, and the count does not go below zero.
    q->open();
    db::FecharQuery(q.get());
    EXPECT_FALSE(q->active());
    EXPECT_EQ(q->tag, 0);
}

TEST_F(LayerTest, AbrirTabelaWritesThreeLinesAndCountsEveryCall) {
    auto q = ufDataset();
    q->open();
    addUf(*q, QStringLiteral("AM"), QStringLiteral("Amazonas"));
    addUf(*q, QStringLiteral("AC"), QStringLiteral("Acre"));
    // The current row after the second addUf is changed to STATUS I, so the STATUS ='A' filter
    // below is expected to leave one row.
    q->edit();
    q->field(QStringLiteral("STATUS"))->setValue(QStringLiteral("I"));
    q->post();
    tr->commitRetaining();

    Dataset t(tr, QStringLiteral("QTabela"));
    db::AbrirTabela(&t, QStringLiteral("UF"), QStringLiteral("WHERE  STATUS ='A'"), QStringLiteral("NOME"));
    // AbrirTabela writes a select line, the given WHERE text unchanged and an ORDER BY line built
    // from the order argument.
    EXPECT_EQ(t.sql(), (QStringList{QStringLiteral("select * from UF"), QStringLiteral("WHERE  STATUS ='A'"),
                                    QStringLiteral("ORDER BY NOME")}));
    EXPECT_EQ(t.recordCount(), 1);
    db::AbrirTabela(&t, QStringLiteral("UF"), QString(), QStringLiteral("SIGLA"));
    // An empty filter still takes the middle line, as an empty string.
    EXPECT_EQ(t.sql().at(1), QString());
    EXPECT_EQ(t.recordCount(), 2);
    // Ordering by SIGLA puts AC before AM.
    EXPECT_EQ(t.field(QStringLiteral("SIGLA"))->asString(), QStringLiteral("AC"));
    // Each AbrirTabela call counts in tag, with no release in between.
    EXPECT_EQ(t.tag, 2);
}

TEST_F(LayerTest, SqlRewrittenFromPiecesKeepsParametersByPositionAndName) {
    auto q = ufDataset();
    q->open();
    addUf(*q, QStringLiteral("GO"), QStringLiteral("Goiás"));
    addUf(*q, QStringLiteral("DF"), QStringLiteral("Distrito Federal"));
    addUf(*q, QStringLiteral("TO"), QStringLiteral("Tocantins"));
    tr->commitRetaining();

    Dataset list(tr, QStringLiteral("QLista"));
    list.setSql(QStringList{QStringLiteral("SELECT * FROM UF U"), QStringLiteral("WHERE U.CODUF >= :INICIO"),
                            QStringLiteral("AND U.CODUF <= :FIM"), QStringLiteral("ORDER BY U.CODUF")});
    // Parameters are numbered in the order their names appear in the text.
    ASSERT_EQ(list.paramCount(), 2);
    // INICIO 2 and FIM 3 select keys 2 to 3.
    list.param(0).setValue(2);
    list.param(1).setValue(3);
    list.open();
    EXPECT_EQ(list.recordCount(), 2);

    // New pieces, same names in another order: values follow the names, positions follow the new text.
    list.close();
    // sql() returns the list itself, so clearing it and streaming new lines rewrites the query.
    list.sql().clear();
    list.sql() << QStringLiteral("SELECT * FROM UF U") << QStringLiteral("WHERE U.CODUF <= :FIM")
               << QStringLiteral("AND U.CODUF >= :INICIO AND U.SIGLA <> :SIGLA")
               << QStringLiteral("ORDER BY U.SIGLA DESC");
    // After the rewrite the positions follow the new text, FIM first, while each name keeps its
    // value.
    ASSERT_EQ(list.paramNames(),
              (QStringList{QStringLiteral("FIM"), QStringLiteral("INICIO"), QStringLiteral("SIGLA")}));
    // Position 0 is now FIM and still holds 3.
    EXPECT_EQ(list.param(0).value.toInt(), 3);
    list.param(2).setValue(QStringLiteral("TO"));
    list.open();
    ASSERT_EQ(list.recordCount(), 1);
    // Keys 2 to 3, minus SIGLA TO, leave DF alone.
    EXPECT_EQ(list.field(QStringLiteral("SIGLA"))->asString(), QStringLiteral("DF"));
}

TEST_F(LayerTest, ValuesRoundTripWithTheirTypes) {
    auto q = ufDataset();
    q->open();
    addUf(*q, QStringLiteral("RS"), QStringLiteral("Rio Grande do Sul"));
    Dataset c(tr, QStringLiteral("QCidade"));
    c.setSql(QStringLiteral("SELECT * FROM CIDADE"));
    c.setUpdateTable(QStringLiteral("CIDADE"), QStringLiteral("CODCIDADE"),
                     {QStringLiteral("CODCIDADE"), QStringLiteral("CODUF"), QStringLiteral("NOME"),
                      QStringLiteral("VALOR"), QStringLiteral("TOTAL"), QStringLiteral("DATA"), QStringLiteral("OBS"),
                      QStringLiteral("SENHA")});
    c.setGenerator(QStringLiteral("CODCIDADE"), QStringLiteral("GEN_CIDADE"));
    c.open();
    // allBytes holds one character for each code from 0 to 255.
    QString allBytes;
    for (int b = 0; b < 256; ++b)
        allBytes += QChar(b);
    c.append();
    c.field(QStringLiteral("CODUF"))->setValue(1);
    c.field(QStringLiteral("NOME"))->setValue(QStringLiteral("Pelotas"));
    // setAsString reads dot as the thousands separator and comma as the decimal mark, giving
    // 1234.5678.
    c.field(QStringLiteral("VALOR"))->setAsString(QStringLiteral("1.234,5678"));
    c.field(QStringLiteral("TOTAL"))->setValue(99.99);
    // The date text is day/month/year, here a leap day.
    c.field(QStringLiteral("DATA"))->setAsString(QStringLiteral("29/02/2024"));
    c.field(QStringLiteral("OBS"))->setValue(QStringLiteral("linha 1\nlinha 2 – ção"));
    c.post();
    // Scrambled passwords use every byte value and must come back whole.
    Dataset pwd(tr);
    pwd.setSql(QStringLiteral("UPDATE CIDADE SET SENHA = :S"));
    // executeSql binds the list's values to the ? markers by position.
    db::executeSql(tr, QStringLiteral("UPDATE CIDADE SET SENHA = ?"), {allBytes.left(20)});
    // Appending characters 20 to 39 to OBS is why the check below uses startsWith.
    db::executeSql(tr, QStringLiteral("UPDATE CIDADE SET OBS = OBS || ?"), {allBytes.mid(20, 20)});
    tr->commitRetaining();
    c.refresh();
    EXPECT_DOUBLE_EQ(c.field(QStringLiteral("VALOR"))->asFloat(), 1234.5678);
    EXPECT_DOUBLE_EQ(c.field(QStringLiteral("TOTAL"))->asFloat(), 99.99);
    // TOTAL, given a double, is still expected to report Numeric.
    EXPECT_EQ(c.field(QStringLiteral("TOTAL"))->dataType(), db::FieldType::Numeric);
    EXPECT_EQ(c.field(QStringLiteral("DATA"))->asDate(), QDate(2024, 2, 29));
    EXPECT_EQ(c.field(QStringLiteral("DATA"))->displayText(), QStringLiteral("29/02/2024"));
    EXPECT_TRUE(c.field(QStringLiteral("OBS"))->asString().startsWith(QStringLiteral("linha 1\nlinha 2 – ção")));
    // Thirteen chunks are written and read back: twelve of 20 characters and a last one of 16,
    // from 240 to 255.
    for (int start = 0; start < 256; start += 20) {
        db::executeSql(tr, QStringLiteral("UPDATE CIDADE SET SENHA = ?"), {allBytes.mid(start, 20)});
        const auto row = db::executeSql(tr, QStringLiteral("SELECT SENHA FROM CIDADE"));
        EXPECT_EQ(row.at(0).toString(), allBytes.mid(start, 20)) << "bytes from " << start;
    }
}

// The masks are expected to group thousands with a dot and write decimals after a comma.
TEST(FieldFormat, DelphiMasksComeOutBrazilian) {
    struct Case {
        const char* mask;
        double value;
        const char* text;
    };
    // Cases cover rounding (0.004 to 0,00 and 7.6 to 8), a leading comma that still groups,
    // optional # decimals, literal text, and sections split by semicolons for negative and zero
    // values.
    const Case cases[] = {
        {"#,##0.00", 1234.5, "1.234,50"},
        {"#,##0.00", -1234567.891, "-1.234.567,89"},
        {"#,##0.00", 0.004, "0,00"},
        {",0.00", 12, "12,00"},
        {"0.000", 2.5, "2,500"},
        {"#,##0.##", 3.1, "3,1"},
        {"R$ #,##0.00", 1500, "R$ 1.500,00"},
        {"#,##0.00;(#,##0.00)", -5, "(5,00)"},
        {"#,##0.00;-#,##0.00;'zero'", 0, "zero"},
        {"0", 7.6, "8"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(db::formatFloat(QString::fromLatin1(c.mask), c.value), QString::fromUtf8(c.text)) << c.mask;
}

TEST_F(LayerTest, DetailsOfDetailsComeBackAndApplyFailuresReachTheirHandler) {
    auto uf = ufDataset();
    uf->open();
    addUf(*uf, QStringLiteral("SP"), QStringLiteral("São Paulo"));
    Dataset cidades(tr, QStringLiteral("QCidade"));
    cidades.setSql(QStringLiteral("SELECT * FROM CIDADE WHERE CODUF = :CODUF"));
    // Here setUpdateTable is called without a column list.
    cidades.setUpdateTable(QStringLiteral("CIDADE"), QStringLiteral("CODCIDADE"));
    cidades.setGenerator(QStringLiteral("CODCIDADE"), QStringLiteral("GEN_CIDADE"));
    cidades.setMaster(uf.get());
    // mesmas takes its :CODCIDADE parameter from cidades, making a three-level chain.
    Dataset mesmas(tr, QStringLiteral("QMesmas"));
    mesmas.setSql(QStringLiteral("SELECT * FROM CIDADE WHERE CODCIDADE = :CODCIDADE"));
    mesmas.setMaster(&cidades);
    cidades.open();
    mesmas.open();
    // The middle dataset is re-read when the master posts; the last one comes back with it.
    uf->edit();
    uf->field(QStringLiteral("NOME"))->setValue(QStringLiteral("SP"));
    uf->post();
    EXPECT_TRUE(cidades.active());
    // Both lower levels stay active after the master posts.
    EXPECT_TRUE(mesmas.active());

    QString avisado;
    // onApplyError receives the exception and the kind of update, and returning Abort makes post
    // throw AbortError.
    cidades.onApplyError = [&](Dataset&, const std::exception& e, db::UpdateKind) {
        avisado = QString::fromUtf8(e.what());
        return db::PostErrorAction::Abort;
    };
    int mudancas = 0;
    // onChange counts only changes to NOME, so the CODUF assignment does not count and one change
    // is expected.
    cidades.field(QStringLiteral("NOME"))->onChange = [&](db::Field&) { ++mudancas; };
    cidades.append();
    cidades.field(QStringLiteral("CODUF"))->setValue(99); // no such state: the foreign key refuses the write
    cidades.field(QStringLiteral("NOME"))->setValue(QStringLiteral("Lugar nenhum"));
    EXPECT_EQ(mudancas, 1);
    EXPECT_THROW(cidades.post(), db::AbortError);
    EXPECT_FALSE(avisado.isEmpty());
    // The refused insert is not kept pending, and the row stays in insert with what was typed.
    EXPECT_FALSE(cidades.updatesPending());
    EXPECT_EQ(cidades.state(), DatasetState::Insert);
}
