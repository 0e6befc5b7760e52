#include "fixture.h"

#include "platform/db/dberror.h"
#include <QString>

using namespace Qt::StringLiterals;

using db::Dataset;
using db::DatasetState;

// Two workstations on one file: each save writes only what its user changed, checked against the row as read.
class GravacaoTest : public LayerTest {
protected:
    void SetUp() override {
        LayerTest::SetUp();
        db::executeSql(tr, u"INSERT INTO UF (CODUF, SIGLA, NOME, STATUS) VALUES (1, 'SP', 'Sao Paulo', 'A')"_s);
        tr->commit();
        outra = testing_support::connect(path);
        tOutra = new db::Transaction(outra.get(), u"Outra"_s);
    }

    QVariant lidoDeFora(const QString& sql) {
        auto terceira = testing_support::connect(path);
        db::Transaction t(terceira.get());
        return db::executeSql(&t, sql).at(0);
    }

    std::unique_ptr<Dataset> cidades(db::Transaction* t) {
        auto c = std::make_unique<Dataset>(t, u"QCidade"_s);
        c->setSql(u"SELECT * FROM CIDADE ORDER BY CODCIDADE"_s);
        c->setUpdateTable(u"CIDADE"_s, u"CODCIDADE"_s);
        c->setGenerator(u"CODCIDADE"_s, u"GEN_CIDADE"_s);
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
    a->field(u"NOME"_s)->setValue(u"São Paulo"_s);
    a->post();
    tr->commitRetaining();
    b->edit();
    b->field(u"STATUS"_s)->setValue(u"I"_s);
    b->post();
    tOutra->commitRetaining();
    EXPECT_EQ(lidoDeFora(u"SELECT NOME FROM UF WHERE CODUF = 1"_s).toString(), u"São Paulo"_s);
    EXPECT_EQ(lidoDeFora(u"SELECT STATUS FROM UF WHERE CODUF = 1"_s).toString(), u"I"_s);
    EXPECT_EQ(b->field(u"NOME"_s)->asString(), u"São Paulo"_s) << "the saved row comes back as the server holds it";

    // A, still showing the old status, changes it too: refused, nothing written, the row shown as it now is.
    QString avisado;
    a->onApplyError = [&](Dataset&, const std::exception& e, db::UpdateKind) {
        avisado = QString::fromUtf8(e.what());
        return db::PostErrorAction::Fail;
    };
    a->edit();
    a->field(u"STATUS"_s)->setValue(u"B"_s);
    EXPECT_THROW(a->post(), db::RecordChangedError);
    EXPECT_TRUE(avisado.contains(u"alterado em outra estação"_s)) << qPrintable(avisado);
    EXPECT_EQ(a->state(), DatasetState::Browse);
    EXPECT_EQ(a->field(u"STATUS"_s)->asString(), u"I"_s);
    EXPECT_FALSE(a->updatesPending());
    tr->commitRetaining();
    EXPECT_EQ(lidoDeFora(u"SELECT STATUS FROM UF WHERE CODUF = 1"_s).toString(), u"I"_s);

    // Redone on the row as it now is, the change goes through.
    a->edit();
    a->field(u"STATUS"_s)->setValue(u"B"_s);
    a->post();
    tr->commitRetaining();
    EXPECT_EQ(lidoDeFora(u"SELECT STATUS FROM UF WHERE CODUF = 1"_s).toString(), u"B"_s);
    EXPECT_EQ(lidoDeFora(u"SELECT NOME FROM UF WHERE CODUF = 1"_s).toString(), u"São Paulo"_s);
}

// Values the server stores differently from how they were typed (ten-thousandths, two decimals, sub-millisecond
// time, blobs, octets) must not look like someone else's change.
TEST_F(GravacaoTest, SavingARowNobodyElseTouchedNeverRaisesAFalseAlarm) {
    db::executeSql(tOutra, u"INSERT INTO CIDADE (CODCIDADE, CODUF, NOME, VALOR, TOTAL, DATA, OBS, SENHA, MOMENTO) "
                           "VALUES (100, 1, 'De fora', 1.0/3, 2.555, CURRENT_DATE, 'texto', x'00FF10', "
                           "CAST('2026-01-02 10:11:12.3456' AS TIMESTAMP))"_s);
    tOutra->commit();
    auto c = cidades(tr);
    c->open();
    c->append();
    c->field(u"CODUF"_s)->setValue(1);
    c->field(u"NOME"_s)->setValue(u"Daqui"_s);
    c->field(u"VALOR"_s)->setValue(2.0 / 3.0);
    c->field(u"TOTAL"_s)->setValue(10.005);
    c->field(u"DATA"_s)->setValue(QDate(2026, 2, 28));
    c->field(u"OBS"_s)->setValue(QString(70000, QLatin1Char('x')));
    c->field(u"SENHA"_s)->setValue(QString(QChar(0)) + QChar(200));
    c->field(u"MOMENTO"_s)->setValue(QDateTime(QDate(2026, 3, 1), QTime(8, 0, 0, 999)));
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
        {"OBS", QString(40000, QLatin1Char('y')) + u"ção"_s},
        {"SENHA", QString(QChar(1)) + QChar(255)},
        {"MOMENTO", QDateTime(QDate(2027, 1, 1), QTime(23, 59, 59, 1))},
        {"NOME", u"Outro nome"_s},
    };
    for (const char* nome : {"Daqui", "De fora"}) {
        ASSERT_TRUE(c->locate(u"NOME"_s, QString::fromUtf8(nome))) << nome;
        // Each column changed twice in a row, without reading the list again.
        for (int vez = 0; vez < 2; ++vez) {
            for (const Mudanca& m : mudancas) {
                c->edit();
                const bool obrigatorio = QByteArray(m.campo) == "NOME";
                c->field(QString::fromUtf8(m.campo))
                    ->setValue(vez == 0      ? m.valor
                               : obrigatorio ? QVariant(u"Terceiro"_s)
                                             : QVariant());
                EXPECT_NO_THROW(c->post()) << nome << " " << m.campo << " " << vez;
            }
            tr->commitRetaining();
        }
        c->refresh();
    }
    EXPECT_EQ(
        lidoDeFora(u"SELECT COUNT(*) FROM CIDADE WHERE NOME = 'Terceiro' AND VALOR IS NULL AND OBS IS NULL"_s).toInt(),
        2);
}
