/*
 * Checks that each way the database layer can fail surfaces as its own exception type, with a
 * Portuguese message naming the field, file or cause. Every test runs on a fresh copy of the
 * fixture's template file, with the shared transaction tr. Server refusals are provoked with raw
 * SQL through db::executeSql, and field refusals through a dataset being edited. Connection
 * failures come from bad paths, from another connection removing our attachment, or from a second
 * process holding the file. Row counts read on a separate connection show that failed work left
 * nothing committed.
 */
#include "fixture.h"

#include "platform/db/dberror.h"

#include <QProcess>
#include <QStandardPaths>

// Bad input of every kind becomes a typed error with a Portuguese text, and leaves nothing half-written.
TEST_F(LayerTest, ServerRefusalsBecomeTypedErrors) {
    auto q = ufDataset();
    q->open();
    addUf(*q, QStringLiteral("PE"), QStringLiteral("Pernambuco"));
    // The city references UF 1, which the test expects GEN_UF to give the state appended just
    // before. That row is what makes the later DELETE break the foreign key.
    db::executeSql(tr, QStringLiteral("INSERT INTO CIDADE (CODCIDADE, CODUF, NOME) VALUES (1, 1, 'Recife')"));
    // Retaining keeps tr usable for the failing statements. It also sets the committed baseline of
    // one state and one city that the outside counts check at the end.
    tr->commitRetaining();

    try {
        // Key 9 is new, but SIGLA repeats the committed 'PE', so UQ_UF_SIGLA refuses it.
        db::executeSql(tr, QStringLiteral("INSERT INTO UF (CODUF, SIGLA) VALUES (9, 'PE')"));
        FAIL() << "duplicate accepted";
    } catch (const db::UniqueKeyError& e) {
        EXPECT_EQ(e.kind(), db::ErrorKind::UniqueKey);
        // Besides the kind, the exception carries the server's numeric codes, and hasCode matches
        // one of them.
        EXPECT_TRUE(e.hasCode(335544665));
        EXPECT_FALSE(e.serverText().isEmpty());
        EXPECT_TRUE(e.statement().contains(QStringLiteral("INSERT INTO UF")));
    }
    // Refused because the committed city still references UF 1.
    EXPECT_THROW(db::executeSql(tr, QStringLiteral("DELETE FROM UF WHERE CODUF = 1")), db::ForeignKeyError);
    // NOME is NOT NULL in CIDADE and is left out of the insert.
    EXPECT_THROW(db::executeSql(tr, QStringLiteral("INSERT INTO CIDADE (CODCIDADE, CODUF) VALUES (2, 1)")),
                 db::NotNullError);
    // Conversion errors are also raised by a plain SELECT, not only by writes.
    EXPECT_THROW(db::executeSql(tr, QStringLiteral("SELECT CAST('abc' AS INTEGER) FROM RDB$DATABASE")),
                 db::ConversionError);
    // After the rollback the outside counts must still equal the committed baseline.
    tr->rollbackRetaining();
    EXPECT_EQ(countFromOutside(QStringLiteral("UF")), 1);
    EXPECT_EQ(countFromOutside(QStringLiteral("CIDADE")), 1);
}

TEST_F(LayerTest, BadValuesAreStoppedBeforeTheyReachTheTable) {
    // Bound parameters: a word where a number goes, text longer than the column.
    try {
        // The text is bound as a value, so it must fail conversion to the integer column instead
        // of widening the WHERE clause. The message must name the parameter.
        db::executeSql(tr, QStringLiteral("SELECT * FROM UF WHERE CODUF = :CODUF"), {QStringLiteral("1 OR 1=1")});
        FAIL() << "text accepted as a number";
    } catch (const db::ConversionError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("CODUF"))) << e.what();
    }
    // SIGLA is CHAR(2), so a three-character value is refused as truncation.
    EXPECT_THROW(
        db::executeSql(tr, QStringLiteral("INSERT INTO UF (CODUF, SIGLA) VALUES (1, ?)"), {QStringLiteral("SPX")}),
        db::TruncationError);

    // Fields: the same checks while editing, with the field's label in the text.
    auto q = ufDataset();
    // The label is set before open and must appear in the field's messages.
    q->field(QStringLiteral("NOME"))->displayLabel = QStringLiteral("Nome do estado");
    q->open();
    q->append();
    try {
        // 31 characters, one more than NOME's VARCHAR(30).
        q->field(QStringLiteral("NOME"))->setValue(QString(31, QLatin1Char('x')));
        FAIL() << "too long accepted";
    } catch (const db::TruncationError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Nome do estado"))) << e.what();
    }
    EXPECT_THROW(q->field(QStringLiteral("CODUF"))->setAsString(QStringLiteral("doze")), db::ConversionError);
    // After cancel the dataset is no longer editing, so the next set is refused. Nothing was
    // posted, so UF stays empty.
    q->cancel();
    EXPECT_THROW(q->field(QStringLiteral("NOME"))->setValue(QStringLiteral("x")), db::NotEditingError);
    EXPECT_EQ(countFromOutside(QStringLiteral("UF")), 0);
}

TEST_F(LayerTest, UnreachableDatabasesSayWhy) {
    db::Database missing;
    // The "nao" directory does not exist under the scratch dir, so open fails, yet the message
    // must still name the file.
    missing.databaseName = QDir(testing_support::scratchDir()).filePath(QStringLiteral("nao/existe.fdb"));
    missing.params = {QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=masterkey")};
    try {
        missing.open();
        FAIL() << "opened a missing file";
    } catch (const db::DatabaseUnavailableError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("existe.fdb"))) << e.what();
    }
    EXPECT_FALSE(missing.connected());

    // With no databaseName at all, open fails with the same type.
    db::Database noName;
    EXPECT_THROW(noName.open(), db::DatabaseUnavailableError);
}

TEST_F(LayerTest, LostConnectionIsReportedAsSuch) {
    auto q = ufDataset();
    q->open();
    // Another attachment throws ours out, as an administrator or a server restart would.
    auto admin = testing_support::connect(path);
    db::Transaction t(admin.get());
    // Read through tr, so the id is that of the attachment q's dataset uses.
    const auto me = db::executeSql(tr, QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"));
    // Deleting our row from the monitoring table drops that attachment once t commits.
    db::executeSql(&t, QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = ?"), {me.at(0)});
    t.commit();
    // The refresh runs on the dropped attachment and must be reported as a lost connection.
    EXPECT_THROW(q->refresh(), db::ConnectionLostError);
}

TEST_F(LayerTest, DatabaseOpenInAnotherProgramIsReportedAsSuch) {
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    // Skipped rather than failed where the command-line tool is absent.
    if (isql.isEmpty())
        GTEST_SKIP() << "isql-fb (firebird3.0-utils) is not installed";
    // Our own attachment is closed so that the other process is the only holder of the file.
    database->close();
    // Another process holds the file open through its own embedded engine.
    QProcess other;
    other.start(isql, {QStringLiteral("-q"), QStringLiteral("-u"), QStringLiteral("SYSDBA"), path});
    ASSERT_TRUE(other.waitForStarted());
    other.write("SELECT 'pronto' FROM RDB$DATABASE;\n");
    // Waiting for the query's output proves the other process has attached before the second open
    // is tried.
    ASSERT_TRUE(other.waitForReadyRead(10000));
    db::Database second;
    second.databaseName = path;
    second.params = {QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=masterkey")};
    try {
        second.open();
        // ADD_FAILURE, not FAIL, so the test goes on and still tells the child process to quit
        // below.
        ADD_FAILURE() << "opened a database held by another process";
    } catch (const db::DatabaseInUseError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("outro programa"))) << e.what();
    }
    other.write("QUIT;\n");
    other.closeWriteChannel();
    other.waitForFinished(10000);
}
