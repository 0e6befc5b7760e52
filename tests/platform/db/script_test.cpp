/*
 * Checks that db::splitScript cuts SQL text into statements at the terminator, and that it ignores
 * terminators inside quoted strings, quoted identifiers and comments. It also checks that it
 * honours SET TERM, drops empty statements, records where each statement starts, and throws
 * db::ScriptError on malformed input. A fixture test then runs a script through db::runScript and
 * expects a failure to be reported by file name and line, with earlier statements kept.
 */
#include "fixture.h"

#include "platform/db/dberror.h"
#include "platform/db/script.h"

TEST(ScriptSplitter, HardCases) {
    struct Case {
        const char* name;
        const char* script;
        std::vector<const char*> statements;
    };
    // Expected statements lose their terminator, the blanks around them and comments outside them;
    // SET TERM lines produce no statement, and the ';' after EXIT stays inside the procedure body
    // while '^' terminates.
    const Case cases[] = {
        {"plain",
         "CREATE TABLE A (X INTEGER);\nCREATE GENERATOR GEN_A;",
         {"CREATE TABLE A (X INTEGER)", "CREATE GENERATOR GEN_A"}},
        {"semicolon in string", "INSERT INTO A VALUES ('a;b');", {"INSERT INTO A VALUES ('a;b')"}},
        {"doubled quote", "INSERT INTO A VALUES ('D''Ávila;');", {"INSERT INTO A VALUES ('D''Ávila;')"}},
        {"quoted identifier", "CREATE TABLE \"A;B\" (X INTEGER);", {"CREATE TABLE \"A;B\" (X INTEGER)"}},
        {"comments",
         "-- a; b\nCREATE TABLE A (X INTEGER); /* c; d */\n/* e */ DROP TABLE A;",
         {"CREATE TABLE A (X INTEGER)", "DROP TABLE A"}},
        {"comment marks in a string", "INSERT INTO A VALUES ('-- /* no');", {"INSERT INTO A VALUES ('-- /* no')"}},
        {"set term",
         "SET TERM ^ ;\nCREATE PROCEDURE P AS\nBEGIN\n  EXIT;\nEND^\nSET TERM ; ^\nCOMMIT;",
         {"CREATE PROCEDURE P AS\nBEGIN\n  EXIT;\nEND", "COMMIT"}},
        {"set term lower case, two chars",
         "set term !! ;\nEXECUTE BLOCK AS BEGIN END!!\nset term ; !!",
         {"EXECUTE BLOCK AS BEGIN END"}},
        {"empty statements", ";;\n  ;CREATE TABLE A (X INTEGER);", {"CREATE TABLE A (X INTEGER)"}},
    };
    for (const Case& c : cases) {
        const auto got = db::splitScript(QString::fromUtf8(c.script));
        ASSERT_EQ(got.size(), qsizetype(c.statements.size())) << c.name;
        // Indexing is in range only because the ASSERT_EQ on size above stops the case first.
        for (size_t i = 0; i < c.statements.size(); ++i)
            EXPECT_EQ(got[qsizetype(i)].text, QString::fromUtf8(c.statements[i])) << c.name;
    }
    EXPECT_EQ(db::splitScript(QStringLiteral("\n\n  CREATE TABLE A (X INTEGER);")).at(0).line, 3);
}

TEST(ScriptSplitter, MalformedScriptsAreRefused) {
    // Refused in turn: an unclosed string, an unclosed comment, a last statement with no
    // terminator, and SET TERM left at '^' so the ';' never ends the procedure.
    for (const char* bad : {"INSERT INTO A VALUES ('open;", "CREATE TABLE A (X INTEGER); /* never closed",
                            "CREATE TABLE A (X INTEGER)", "SET TERM ^ ;\nCREATE PROCEDURE P AS BEGIN END;"})
        EXPECT_THROW(db::splitScript(QString::fromUtf8(bad)), db::ScriptError) << bad;
}

TEST_F(LayerTest, ScriptRunsStatementByStatementAndNamesTheFailingLine) {
    db::runScript(database.get(),
                  QStringLiteral("CREATE TABLE T (X INTEGER);\nINSERT INTO T VALUES (1);\n"
                                 "SET TERM ^ ;\nCREATE PROCEDURE DOBRO (A INTEGER) RETURNS (B INTEGER) AS\n"
                                 "BEGIN\n  B = A * 2;\n  SUSPEND;\nEND^\nSET TERM ; ^\n"),
                  QStringLiteral("teste.sql"));
    // 21 doubled to 42 proves the procedure body split across SET TERM was created whole.
    EXPECT_EQ(db::executeSql(tr, QStringLiteral("SELECT B FROM DOBRO(21)")).at(0).toInt(), 42);
    try {
        db::runScript(database.get(), QStringLiteral("INSERT INTO T VALUES (2);\n\nCREATE TABLE T (Y INTEGER);"),
                      QStringLiteral("ruim.sql"));
        FAIL() << "script accepted";
    } catch (const db::ScriptError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("ruim.sql, linha 3"))) << e.what();
    }
    // Statements before the failing one stay committed: scripts are re-runnable step by step, not atomic.
    EXPECT_EQ(countFromOutside(QStringLiteral("T")), 2);
}
