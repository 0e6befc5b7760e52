/*
 * Tests the SQL definitions stored in SQLRELATORIOS for the payables model "Mensal" (code 70).
 * Each definition fills a pipeline slot of TFRelContasPagar that the screen leaves free. The tests
 * cover the names the slots get, the master-driven search, the added ordering, the tables the
 * designer offers, and the error raised for each kind of unusable definition. SetUp points the
 * report and root folders at temporary directories, registers the model and writes its template.
 * It also narrows the payables list to installments 2 and 4, so the printed text is fixed. Each
 * test calls definir to replace the model's definitions before building the screen.
 */
#include "data/tdm.h"
#include "support/ambiente.h"
#include "data/tdmauxiliar.h"
#include "data/tdmmovimento.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/statement.h"
#include "platform/report/designer.h"
#include "platform/report/preview.h"
#include "platform/report/sqlcheck.h"
#include "platform/report/template.h"
#include "platform/ui/modalstub.h"
#include "dialogs/impressao/tfbuilder.h"
#include "reports/tfrelcontaspagar.h"
#include "support/golden.h"
#include "support/modulos.h"
#include "support/teclado.h"

#include <QComboBox>
#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using testing_support::tecla;
using ui::ModalKind;
using ui::ModalRequest;
using ui::ModalStub;

// One SQLRELATORIOS row. slot is NOMEQUERY, busca is DATASOURCE (the table whose current row
// drives the search, empty for none), tabela is USERNAMEQUERY (the name the template uses), and
// ordem is ORDEM (the order added to the SQL).
struct Definicao {
    const char* slot;
    const char* busca;
    const char* tabela;
    const char* sql;
    const char* ordem;
};

// A payables model "Mensal" whose template reads, besides the screen's own list, tables of its SQL
// definitions: under each installment "Parcela" (searched by the installment), and in the summary
// "Fornecedores" and "Ordenado" (searched by nothing).
class DefinicoesSql : public testing_support::ModulosTest {
protected:
    void SetUp() override {
        // Both variables are set before the base SetUp runs, and TearDown restores them after the
        // base TearDown.
        qputenv("CONTASPAGAR_RELATORIOS", modelos.path().toUtf8());
        qputenv("CONTASPAGAR_RAIZ", raiz.path().toUtf8());
        ModulosTest::SetUp();
        // The model row is committed so that it is visible outside this transaction when the
        // screen lists its models.
        db::executeSql(Dm()->TsCadSimples, u"INSERT INTO RELATORIOS (CODRELATORIO, NOME, TIPO) VALUES "
                                           "(70, 'Mensal', 'FRelContasPagar')"_s);
        Dm()->TsCadSimples->commit();
        // The file name matches the NOME inserted above.
        modelo().save(modelos.filePath(u"Mensal.rtm"_s));
        DmMovimento()->QContasPagar->setSql(
            u"SELECT * FROM SPCONTASPAGAR WHERE CODPARCELA IN (2, 4) ORDER BY CODPARCELA"_s);
    }
    void TearDown() override {
        ModulosTest::TearDown();
        testing_support::restaurarPasta("CONTASPAGAR_RELATORIOS");
        testing_support::restaurarPasta("CONTASPAGAR_RAIZ");
    }
    // Builds the model's template. The main band prints DOCUMENTO for each payable. Under it, the
    // "Parcela" section prints "Dobro" and DOBRO with two decimals. The summary prints the
    // supplier count and, on a second line, one NOME from "Ordenado". An empty table name in campo
    // reads the field from the band's own pipeline.
    static report::Template modelo() {
        const auto texto = [](double x, const char* t) {
            report::Item it;
            it.text = QString::fromUtf8(t);
            it.rect = QRectF(x, 0, 30, 5);
            return it;
        };
        const auto campo = [](double x, const char* tabela, const char* nome, const char* formato = "") {
            report::Item it;
            it.kind = report::ItemKind::Field;
            it.pipeline = QString::fromUtf8(tabela);
            it.field = QString::fromUtf8(nome);
            it.format = QString::fromUtf8(formato);
            it.rect = QRectF(x, 0, 50, 5);
            return it;
        };
        report::Template t;
        t.main.pipeline = u"CONTAS_PAGAR"_s;
        t.main.detail = {true, 6, {campo(0, "", "DOCUMENTO")}};
        report::Section parcela;
        parcela.pipeline = u"Parcela"_s;
        parcela.detail = {true, 6, {texto(40, "Dobro"), campo(80, "", "DOBRO", "#,##0.00")}};
        t.main.subsections.push_back(parcela);
        report::Item ordenado = campo(120, "Ordenado", "NOME");
        // Moving the item down 6 puts it on its own text line in the PDF, apart from the
        // "Fornecedores" label.
        ordenado.rect.moveTop(6);
        t.summary = {true, 12, {texto(0, "Fornecedores"), campo(40, "Fornecedores", "QTD"), ordenado}};
        return t;
    }
    // Starts a transaction if none is open. It then deletes every definition of model 70 and
    // inserts the given ones with generated keys, all in one commit. An empty vector leaves the
    // model with no definitions.
    void definir(const std::vector<Definicao>& defs) {
        db::Transaction* tr = Dm()->TsCadSimples;
        if (!tr->inTransaction())
            tr->startTransaction();
        db::executeSql(tr, u"DELETE FROM SQLRELATORIOS WHERE CODRELATORIO = 70"_s);
        for (const Definicao& d : defs)
            db::executeSql(tr,
                           u"INSERT INTO SQLRELATORIOS (CODSQLRELATORIO, CODRELATORIO, NOMEQUERY, DATASOURCE, "
                           "USERNAMEQUERY, SQL, ORDEM) VALUES (GEN_ID(GEN_SQLRELATORIOS, 1), 70, ?, ?, ?, ?, ?)"_s,
                           {QString::fromUtf8(d.slot), QString::fromUtf8(d.busca), QString::fromUtf8(d.tabela),
                            QString::fromUtf8(d.sql), QString::fromUtf8(d.ordem)});
        tr->commit();
    }
    // QMaster is a slot the screen fills itself, so its 'NAO' query never prints. Q1 takes
    // :CODPARCELA from the current master row. QID2's trailing semicolon is accepted. QID3 gets
    // NOME DESC added, so the summary's single NOME is the last name alphabetically.
    static std::vector<Definicao> validas() {
        return {
            // The screen fills the master itself: this one waits.
            {"QMaster", "", "Outra", "SELECT 'NAO' AS DOCUMENTO FROM RDB$DATABASE", ""},
            {"Q1", "DsMaster", "Parcela",
             "SELECT VALORPARCELA * 2 AS DOBRO FROM PARCELASCONTAS WHERE CODPARCELA = :CODPARCELA", ""},
            {"QID2", "", "Fornecedores", "SELECT COUNT(*) AS QTD FROM FORNECEDORES;", ""},
            {"QID3", "", "Ordenado", "SELECT NOME FROM FORNECEDORES", "NOME DESC"},
            {"Q2", "", "Rascunho", "", ""}, // ticked, not written yet
        };
    }
    QTemporaryDir modelos, raiz;
};

// The texts of the PDF, one line each, blanks collapsed.
QStringList linhasDoPdf(const QString& pdf) {
    // Runs pdftotext with layout kept, writing to standard output. It waits at most 60 seconds,
    // and a missing or failed tool yields an empty list.
    QProcess p;
    p.start(QStandardPaths::findExecutable(u"pdftotext"_s), {u"-layout"_s, pdf, u"-"_s});
    p.waitForFinished(60000);
    QStringList out;
    for (QString l : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        l = l.simplified();
        if (!l.isEmpty())
            out << l;
    }
    return out;
}

// A definition for a slot the screen leaves free fills when the model prints: under its table name, each
// detail row searched by its master's row, ordered as its "Ordem" says; the screen's own slots stay its own.
TEST_F(DefinicoesSql, DefinitionsFillTheFreeSlotsAndPrint) {
    if (!testing_support::temPdfToText())
        GTEST_SKIP() << "pdftotext (poppler-utils) is needed to read the PDF back";
    definir(validas());
    // The expected summary values are taken from the live database, so the test does not depend on
    // how many suppliers it holds.
    const int fornecedores = contar(u"SELECT COUNT(*) FROM FORNECEDORES"_s);
    const QString ultimo =
        db::executeSql(Dm()->Transaction, u"SELECT FIRST 1 NOME FROM FORNECEDORES ORDER BY NOME DESC"_s)
            .at(0)
            .toString();
    TFRelContasPagar tela;
    tela.show();
    ASSERT_EQ(DmAuxiliar()->QRelatorios->value(u"NOME"_s).toString(), u"Mensal"_s);
    ASSERT_TRUE(tela.Preparar());
    EXPECT_EQ(tela.host->PipeMaster->name(), u"CONTAS_PAGAR"_s);
    EXPECT_EQ(tela.host->Pipe1->name(), u"Parcela"_s);
    // A slot whose definition has no SQL keeps its placeholder name.
    EXPECT_EQ(tela.host->Pipe2->name(), u"Vazio2"_s) << "a definition without SQL waits";
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"mensal.pdf"_s);
    ASSERT_EQ(tela.host->Report->printToPdf(pdf), 1);
    const QStringList linhas = linhasDoPdf(pdf);
    // Per payable, DOCUMENTO comes first and then its installment's doubled value in Brazilian
    // format, with a dot for thousands and a comma for decimals. The supplier count line and the
    // last name under DESC order close the list.
    EXPECT_EQ(linhas, (QStringList{u"004512/2"_s, u"Dobro 6.000,00"_s, u"2208731"_s, u"Dobro 2.501,60"_s,
                                   u"Fornecedores %1"_s.arg(fornecedores), ultimo}))
        << linhas.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(tela.host->Q1->transaction(), tela.host->TrRelatorio) << "read in the report's read-only transaction";
}

// In the designer (F8) the definitions' tables are offered by their names, with their fields.
TEST_F(DefinicoesSql, DesignerOffersTheDefinitionsWithTheirFields) {
    definir(validas());
    TFRelContasPagar tela;
    tela.show();
    QStringList tabelas, campos;
    ModalStub stub;
    // Runs inside the designer's modal. It records every pipeline offered, adds a field item with
    // BtnCampo, switches the item to "Parcela" and records its fields, then leaves with Escape.
    stub.then([&](ModalRequest& r) {
            auto* d = qobject_cast<report::TFDesigner*>(r.dialog);
            ASSERT_NE(d, nullptr);
            for (int i = 0; i < d->CbPipeline->count(); ++i)
                tabelas << d->CbPipeline->itemText(i);
            d->Canvas->select(0, -1);
            QTest::mouseClick(d->BtnCampo, Qt::LeftButton);
            d->CbPipeline->setCurrentText(u"Parcela"_s);
            for (int i = 0; i < d->CbCampo->count(); ++i)
                campos << d->CbCampo->itemText(i);
            tecla(r, Qt::Key_Escape);
        })
        .answer(QMessageBox::No); // the new item is not saved
    tecla(&tela, Qt::Key_F8);
    ASSERT_EQ(stub.shown().size(), 2u);
    // The empty first entry is followed by the screen's own tables and the named definitions. The
    // waiting QMaster ("Outra") and the empty Q2 ("Rascunho") are not offered.
    EXPECT_EQ(tabelas, (QStringList{QString(), u"CONTAS_PAGAR"_s, u"Parcela"_s, u"CHEQUES"_s, u"Fornecedores"_s,
                                    u"Ordenado"_s, u"Empresa"_s, u"Configuracoes"_s}));
    EXPECT_EQ(campos, QStringList{u"DOBRO"_s});
}

// A definition that cannot be used stops the action with an error naming it and saying why; nothing runs,
// nothing is shown.
TEST_F(DefinicoesSql, ADefinitionThatCannotBeUsedIsNamedWithTheReason) {
    // The count is taken before the cases run and checked again at the end, which shows that the
    // DELETE definition never ran.
    const int pagamentos = contar(u"SELECT COUNT(*) FROM PARCELASPGTO"_s);
    const struct {
        Definicao def;
        const char* motivo;
    } casos[] = {
        {{"Q2", "", "Apagar", "DELETE FROM PARCELASPGTO", ""}, "um único comando SELECT"},
        {{"Q2", "", "Sumida", "SELECT * FROM TABELA_QUE_NAO_EXISTE", ""}, "TABELA_QUE_NAO_EXISTE"},
        {{"Q2", "DsComposicao", "Composta", "SELECT 1 AS UM FROM RDB$DATABASE", ""},
         "a Busca \"DsComposicao\" não é uma tabela deste programa"},
        {{"Q2", "Ds5", "Vazia", "SELECT 1 AS UM FROM RDB$DATABASE", ""},
         "a Busca \"Ds5\" não tem dados nesta impressão"},
        {{"QID2", "DSID2", "Circular", "SELECT 1 AS UM FROM RDB$DATABASE", ""}, "é a própria tabela"},
        {{"Q2", "", "CHEQUES", "SELECT 1 AS UM FROM RDB$DATABASE", ""}, "já existe neste relatório uma tabela chamada"},
        {{"Q2", "", "Vazio7", "SELECT 1 AS UM FROM RDB$DATABASE", ""}, "é de uso interno"},
        {{"Q2", "", "Dupla", "SELECT NOME FROM FORNECEDORES ORDER BY NOME", "CODFORNECEDOR"}, "já tem ORDER BY"},
    };
    // Each case replaces all definitions with its single bad one and tries both printing (F6) and
    // the designer (F8) on a fresh screen. Each attempt must show exactly one modal, an error that
    // names the table, the slot and the model, and contains the expected reason.
    for (const auto& c : casos) {
        definir({c.def});
        for (int k : {Qt::Key_F6, Qt::Key_F8}) {
            TFRelContasPagar tela;
            tela.show();
            ModalStub stub;
            tecla(&tela, k);
            ASSERT_EQ(stub.shown().size(), 1u) << c.def.tabela;
            EXPECT_EQ(stub.shown()[0].kind, ModalKind::Error) << c.def.tabela;
            const QString texto = stub.shown()[0].text;
            EXPECT_TRUE(texto.contains(u"A definição SQL \"%1\" (%2) do modelo \"Mensal\""_s.arg(
                QString::fromUtf8(c.def.tabela), QString::fromUtf8(c.def.slot))))
                << texto.toStdString();
            EXPECT_TRUE(texto.contains(QString::fromUtf8(c.motivo))) << texto.toStdString();
        }
    }
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM PARCELASPGTO"_s), pagamentos);
}

// The order of a definition is added only where the statement has none of its own.
TEST(DefinicoesSqlOrdem, OuterOrderByOnly) {
    const struct {
        const char* sql;
        bool ordena;
    } casos[] = {
        {"SELECT * FROM FORNECEDORES", false},
        {"SELECT * FROM FORNECEDORES ORDER BY NOME", true},
        {"select * from fornecedores order\nby nome", true},
        {"SELECT * FROM (SELECT FIRST 5 * FROM FORNECEDORES ORDER BY NOME) F", false},
        {"SELECT 'ORDER BY' AS T FROM RDB$DATABASE -- ORDER BY", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(report::hasOuterOrderBy(QString::fromUtf8(c.sql)), c.ordena) << c.sql;
}

} // namespace
