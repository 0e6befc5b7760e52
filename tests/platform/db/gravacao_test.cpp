#include "fixture.h"

#include "platform/db/dberror.h"

using db::Dataset;
using db::DatasetState;

namespace {
QString S(const char* s) { return QString::fromUtf8(s); }
} // namespace

// Two workstations on one file: each save writes only what its user changed, checked against the row as read.
class GravacaoTest : public LayerTest {
protected:
    void SetUp() override {
        LayerTest::SetUp();
        db::executeSql(tr, S("INSERT INTO UF (CODUF, SIGLA, NOME, STATUS) VALUES (1, 'SP', 'Sao Paulo', 'A')"));
        tr->commit();
        outra = testing_support::connect(path);
        tOutra = new db::Transaction(outra.get(), S("Outra"));
    }

    QVariant lidoDeFora(const QString& sql) {
        auto terceira = testing_support::connect(path);
        db::Transaction t(terceira.get());
        return db::executeSql(&t, sql).at(0);
    }

    std::unique_ptr<Dataset> cidades(db::Transaction* t) {
        auto c = std::make_unique<Dataset>(t, S("QCidade"));
        c->setSql(S("SELECT * FROM CIDADE ORDER BY CODCIDADE"));
        c->setUpdateTable(S("CIDADE"), S("CODCIDADE"));
        c->setGenerator(S("CODCIDADE"), S("GEN_CIDADE"));
        return c;
    }

    std::unique_ptr<db::Database> outra;
    db::Transaction* tOutra = nullptr;
};

TEST_F(GravacaoTest, ChangesOfOtherColumnsAreKeptAndAChangeOfTheSameColumnIsRefused) {
    auto a = ufDataset();
    auto b = ufDataset(tOutra);
    a->open();
    b->open();

    // A renames and commits; B, on the list it read before, changes only the status.
    a->edit();
    a->field(S("NOME"))->setValue(S("São Paulo"));
    a->post();
    tr->commitRetaining();
    b->edit();
    b->field(S("STATUS"))->setValue(S("I"));
    b->post();
    tOutra->commitRetaining();
    EXPECT_EQ(lidoDeFora(S("SELECT NOME FROM UF WHERE CODUF = 1")).toString(), S("São Paulo"));
    EXPECT_EQ(lidoDeFora(S("SELECT STATUS FROM UF WHERE CODUF = 1")).toString(), S("I"));
    EXPECT_EQ(b->field(S("NOME"))->asString(), S("São Paulo")) << "the saved row comes back as the server holds it";

    // A, still showing the old status, changes it too: refused, nothing written, the row shown as it now is.
    QString avisado;
    a->onApplyError = [&](Dataset&, const std::exception& e, db::UpdateKind) {
        avisado = QString::fromUtf8(e.what());
        return db::PostErrorAction::Fail;
    };
    a->edit();
    a->field(S("STATUS"))->setValue(S("B"));
    EXPECT_THROW(a->post(), db::RecordChangedError);
    EXPECT_TRUE(avisado.contains(S("alterado em outra estação"))) << qPrintable(avisado);
    EXPECT_EQ(a->state(), DatasetState::Browse);
    EXPECT_EQ(a->field(S("STATUS"))->asString(), S("I"));
    EXPECT_FALSE(a->updatesPending());
    tr->commitRetaining();
    EXPECT_EQ(lidoDeFora(S("SELECT STATUS FROM UF WHERE CODUF = 1")).toString(), S("I"));

    // Redone on the row as it now is, the change goes through.
    a->edit();
    a->field(S("STATUS"))->setValue(S("B"));
    a->post();
    tr->commitRetaining();
    EXPECT_EQ(lidoDeFora(S("SELECT STATUS FROM UF WHERE CODUF = 1")).toString(), S("B"));
    EXPECT_EQ(lidoDeFora(S("SELECT NOME FROM UF WHERE CODUF = 1")).toString(), S("São Paulo"));
}

// Values the server stores differently from how they were typed (ten-thousandths, two decimals, sub-millisecond
// time, blobs, octets) must not look like someone else's change.
TEST_F(GravacaoTest, SavingARowNobodyElseTouchedNeverRaisesAFalseAlarm) {
    db::executeSql(tOutra, S("INSERT INTO CIDADE (CODCIDADE, CODUF, NOME, VALOR, TOTAL, DATA, OBS, SENHA, MOMENTO) "
                             "VALUES (100, 1, 'De fora', 1.0/3, 2.555, CURRENT_DATE, 'texto', x'00FF10', "
                             "CAST('2026-01-02 10:11:12.3456' AS TIMESTAMP))"));
    tOutra->commit();
    auto c = cidades(tr);
    c->open();
    c->append();
    c->field(S("CODUF"))->setValue(1);
    c->field(S("NOME"))->setValue(S("Daqui"));
    c->field(S("VALOR"))->setValue(2.0 / 3.0);
    c->field(S("TOTAL"))->setValue(10.005);
    c->field(S("DATA"))->setValue(QDate(2026, 2, 28));
    c->field(S("OBS"))->setValue(QString(70000, QLatin1Char('x')));
    c->field(S("SENHA"))->setValue(QString(QChar(0)) + QChar(200));
    c->field(S("MOMENTO"))->setValue(QDateTime(QDate(2026, 3, 1), QTime(8, 0, 0, 999)));
    c->post();
    tr->commitRetaining();

    struct Mudanca {
        const char* campo;
        QVariant valor;
    };
    const Mudanca mudancas[] = {
        {"VALOR", 7.0 / 3.0},
        {"TOTAL", 1.115},
        {"DATA", QDate(2027, 1, 1)},
        {"OBS", QString(40000, QLatin1Char('y')) + S("ção")},
        {"SENHA", QString(QChar(1)) + QChar(255)},
        {"MOMENTO", QDateTime(QDate(2027, 1, 1), QTime(23, 59, 59, 1))},
        {"NOME", S("Outro nome")},
    };
    for (const char* nome : {"Daqui", "De fora"}) {
        ASSERT_TRUE(c->locate(S("NOME"), S(nome))) << nome;
        // Each column changed twice in a row, without reading the list again.
        for (int vez = 0; vez < 2; ++vez) {
            for (const Mudanca& m : mudancas) {
                c->edit();
                const bool obrigatorio = QByteArray(m.campo) == "NOME";
                c->field(S(m.campo))->setValue(vez == 0 ? m.valor : obrigatorio ? QVariant(S("Terceiro")) : QVariant());
                EXPECT_NO_THROW(c->post()) << nome << " " << m.campo << " " << vez;
            }
            tr->commitRetaining();
        }
        c->refresh();
    }
    EXPECT_EQ(
        lidoDeFora(S("SELECT COUNT(*) FROM CIDADE WHERE NOME = 'Terceiro' AND VALOR IS NULL AND OBS IS NULL")).toInt(),
        2);
}
