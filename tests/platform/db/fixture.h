/*
 * A shared fixture for the dataset-layer tests: a template database holding the two tables is
 * built once, and each test works on its own copy. SetUp copies the template to a numbered file,
 * connects to it and makes a new named transaction the connection's defaultTransaction. ufDataset
 * and addUf declare and fill the UF register the way data modules do. countFromOutside opens a
 * separate connection, so it counts only committed rows.
 */
#pragma once

#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/statement.h"
#include "support/testdb.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

// Two small register tables, enough to exercise every convention of the dataset layer.
inline const char* kLayerDdl = R"SQL(
CREATE TABLE UF (
  CODUF INTEGER NOT NULL PRIMARY KEY,
  SIGLA CHAR(2) NOT NULL,
  NOME VARCHAR(30),
  STATUS CHAR(1),
  LIXEIRA CHAR(1),
  CONSTRAINT UQ_UF_SIGLA UNIQUE (SIGLA));
CREATE GENERATOR GEN_UF;
CREATE TABLE CIDADE (
  CODCIDADE INTEGER NOT NULL PRIMARY KEY,
  CODUF INTEGER NOT NULL REFERENCES UF (CODUF),
  NOME VARCHAR(40) NOT NULL,
  VALOR DOUBLE PRECISION,
  TOTAL NUMERIC(18,2),
  DATA DATE,
  OBS BLOB SUB_TYPE 1,
  SENHA VARCHAR(20) CHARACTER SET OCTETS,
  MOMENTO TIMESTAMP);
CREATE GENERATOR GEN_CIDADE;
)SQL";

class LayerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // templatePath is a function-level static, so the template is built only the first time
        // any suite using this fixture starts in the process.
        if (templatePath().isEmpty())
            templatePath() = testing_support::freshDatabase(QString::fromUtf8(kLayerDdl));
    }
    static QString& templatePath() {
        static QString p;
        return p;
    }

    void SetUp() override {
        // The counter gives each test a distinct file, e.g. layer-0.fdb and then layer-1.fdb, so
        // no test sees another's changes.
        path = QDir(testing_support::scratchDir()).filePath(QStringLiteral("layer-%1.fdb").arg(counter()++));
        // Removes a file left by an earlier run, because QFile::copy does not overwrite an
        // existing target.
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(templatePath(), path));
        // Owner read and write, so the copy is writable whatever permissions the template file
        // had.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        database = testing_support::connect(path);
        tr = new db::Transaction(database.get(), QStringLiteral("Transaction"));
        database->defaultTransaction = tr;
    }

    static int& counter() {
        static int c = 0;
        return c;
    }

    // A register dataset as the data modules declare them.
    std::unique_ptr<db::Dataset> ufDataset(db::Transaction* t = nullptr) {
        // Uses tr unless another transaction is passed, as the two-workstation tests do.
        auto q = std::make_unique<db::Dataset>(t ? t : tr, QStringLiteral("QUf"));
        q->setSql(QStringLiteral("SELECT * FROM UF ORDER BY CODUF"));
        q->setUpdateTable(QStringLiteral("UF"), QStringLiteral("CODUF"),
                          {QStringLiteral("CODUF"), QStringLiteral("SIGLA"), QStringLiteral("NOME"),
                           QStringLiteral("STATUS"), QStringLiteral("LIXEIRA")});
        // New rows get CODUF from GEN_UF, which is why addUf never sets the key.
        q->setGenerator(QStringLiteral("CODUF"), QStringLiteral("GEN_UF"));
        // Runs after each append, so every new state starts with STATUS 'A' and LIXEIRA 'N'.
        q->afterInsert = [](db::Dataset& d) {
            d.field(QStringLiteral("STATUS"))->setValue(QStringLiteral("A"));
            d.field(QStringLiteral("LIXEIRA"))->setValue(QStringLiteral("N"));
        };
        return q;
    }

    void addUf(db::Dataset& q, const QString& sigla, const QString& nome) {
        q.append();
        q.field(QStringLiteral("SIGLA"))->setValue(sigla);
        q.field(QStringLiteral("NOME"))->setValue(nome);
        // post writes the row through the dataset's transaction without committing; callers commit
        // when they need to.
        q.post();
    }

    // Counts rows as another workstation would see them.
    int countFromOutside(const QString& table) {
        // A connection of its own cannot see uncommitted work done through tr.
        auto other = testing_support::connect(path);
        db::Transaction t(other.get());
        const auto row = db::executeSql(&t, QStringLiteral("SELECT COUNT(*) FROM ") + table);
        return row.at(0).toInt();
    }

    QString path;
    std::unique_ptr<db::Database> database;
    db::Transaction* tr = nullptr;
};
