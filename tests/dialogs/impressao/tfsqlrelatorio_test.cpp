/*
 * Tests the editor of a report model's SQL definitions and the print screens that open it. The
 * fixture commits model 70 "Mensal" of type `FRelContasPagar`, opens that list so the model is
 * current, then builds the `TFBuilder` whose query slots become the editor's check boxes. Ticking
 * a box adds a row to `QSqlRelatorios` for the current model, and unticking asks before deleting.
 * Gravar commits; Escape or Cancelar undoes. `definicoes` counts only committed rows of model 70,
 * so it shows what was really saved.
 */
#include "data/tdm.h"
#include "support/ambiente.h"
#include "data/tdmauxiliar.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/statement.h"
#include "platform/ui/gradeeditavel.h"
#include "platform/ui/modalstub.h"
#include "dialogs/impressao/tfbuilder.h"
#include "dialogs/impressao/tfsqlrelatorio.h"
#include "reports/tfrelcontaspagar.h"
#include "receipts/tfimprimerecibopagamento.h"
#include "support/modulos.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A click on a box's square, as a person aims it.
void clicar(QCheckBox* c) { QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(6, c->height() / 2)); }

class RelatorioSql : public testing_support::ModulosTest {
protected:
    void SetUp() override {
        qputenv("CONTASPAGAR_RELATORIOS", modelos.path().toUtf8());
        ModulosTest::SetUp();
        // The row is committed and the list opened before the host and any editor exist, so model
        // 70 is current when they read it.
        db::executeSql(Dm()->TsCadSimples, QStringLiteral("INSERT INTO RELATORIOS (CODRELATORIO, NOME, TIPO) VALUES "
                                                          "(70, 'Mensal', 'FRelContasPagar')"));
        Dm()->TsCadSimples->commit();
        DmAuxiliar()->AbrirRelatorios(QStringLiteral("FRelContasPagar"));
        host = std::make_unique<TFBuilder>();
    }
    void TearDown() override {
        host.reset();
        ModulosTest::TearDown();
        testing_support::restaurarPasta("CONTASPAGAR_RELATORIOS");
    }
    // The extra condition is appended after "CODRELATORIO = 70 ", so it must begin with AND.
    int definicoes(const char* onde = "") {
        return contar(QStringLiteral("SELECT COUNT(*) FROM SQLRELATORIOS WHERE CODRELATORIO = 70 ") +
                      QString::fromUtf8(onde));
    }
    QTemporaryDir modelos;
    std::unique_ptr<TFBuilder> host;
};

TEST_F(RelatorioSql, TickedSlotsBecomeDefinitionsSavedWithTheRowBeingTyped) {
    TFSqlRelatorio tela(host.get());
    tela.show();
    EXPECT_EQ(tela.windowTitle(), QStringLiteral("SQL Para Relatórios"));
    // One box per query slot, twenty in all. The sources offered for picking are exactly the
    // host's data source list.
    EXPECT_EQ(tela.Caixas.size(), 20);
    EXPECT_EQ(tela.Caixas.value(QStringLiteral("QMaster"))->text(), QStringLiteral("Master"));
    EXPECT_EQ(tela.PickDataSource, host->ListarDataSources());
    clicar(tela.Caixas.value(QStringLiteral("QMaster")));
    db::Dataset* d = DmAuxiliar()->QSqlRelatorios;
    clicar(tela.Caixas.value(QStringLiteral("Q1")));

    // Two ticks give two rows. The current row is the last one ticked, Q1, bound to `DsMaster` and
    // to model 70.
    ASSERT_EQ(d->recordCount(), 2);
    EXPECT_EQ(d->field(QStringLiteral("NOMEQUERY"))->asString(), QStringLiteral("Q1"));
    EXPECT_EQ(d->field(QStringLiteral("DATASOURCE"))->asString(), QStringLiteral("DsMaster"));
    EXPECT_EQ(d->field(QStringLiteral("CODRELATORIO"))->asInteger(), 70);
    // Typing edits the current row, which stays in edit mode until Gravar posts it, commits and
    // accepts the dialog.
    QTest::keyClicks(tela.MmSql, QStringLiteral("SELECT * FROM PARCELASPGTO WHERE CODPARCELA = :CODPARCELA"));
    QTest::keyClicks(tela.EdNomeTabela, QStringLiteral("Pagamentos"));
    QTest::keyClicks(tela.EdOrdem, QStringLiteral("CODPARCELAPGTO"));
    EXPECT_TRUE(d->editing());
    QTest::mouseClick(tela.BtnGravar, Qt::LeftButton);
    EXPECT_EQ(tela.result(), QDialog::Accepted);
    EXPECT_EQ(definicoes(), 2);
    EXPECT_EQ(definicoes("AND NOMEQUERY = 'Q1' AND DATASOURCE = 'DsMaster' AND USERNAMEQUERY = 'Pagamentos' AND "
                         "ORDEM = 'CODPARCELAPGTO' AND SQL STARTING WITH 'SELECT * FROM PARCELASPGTO'"),
              1);
    // The QMaster row was saved with an empty or null source.
    EXPECT_EQ(definicoes("AND NOMEQUERY = 'QMaster' AND (DATASOURCE = '' OR DATASOURCE IS NULL)"), 1);
}

TEST_F(RelatorioSql, UntickingAsksBeforeDeletingAndCancelUndoes) {
    {
        TFSqlRelatorio tela(host.get());
        tela.show();
        clicar(tela.Caixas.value(QStringLiteral("Q2")));
        QTest::mouseClick(tela.BtnGravar, Qt::LeftButton);
    }
    ASSERT_EQ(definicoes(), 1);
    TFSqlRelatorio tela(host.get());
    tela.show();
    // On show the boxes are ticked from the saved rows.
    EXPECT_TRUE(tela.Caixas.value(QStringLiteral("Q2"))->isChecked()) << "ticked on show from the rows";
    ui::ModalStub stub;
    // The answers are used in order: No for the first untick, Yes for the later one.
    stub.answer(QMessageBox::No).answer(QMessageBox::Yes);
    clicar(tela.Caixas.value(QStringLiteral("Q2"))); // No: kept
    EXPECT_EQ(DmAuxiliar()->QSqlRelatorios->recordCount(), 1);
    clicar(tela.Caixas.value(QStringLiteral("Q2"))); // ticked again: nothing added
    clicar(tela.Caixas.value(QStringLiteral("Q2"))); // Yes: deleted
    EXPECT_EQ(stub.texts(),
              (QStringList{QStringLiteral("Apagar Sql da Tabela?"), QStringLiteral("Apagar Sql da Tabela?")}));
    EXPECT_EQ(DmAuxiliar()->QSqlRelatorios->recordCount(), 0);
    // QID3 is ticked and unticked without saving. The count shows a third question was asked for
    // that row.
    clicar(tela.Caixas.value(QStringLiteral("QID3")));
    clicar(tela.Caixas.value(QStringLiteral("QID3"))); // no question: nothing saved
    EXPECT_EQ(stub.shown().size(), 3u) << "a row applied but not committed is deleted after asking";
    // Escape rejects the dialog. The committed Q2 row is still there because the deletion was
    // never committed.
    QTest::keyClick(&tela, Qt::Key_Escape);
    EXPECT_EQ(tela.result(), QDialog::Rejected);
    EXPECT_EQ(definicoes(), 1) << "Cancelar undoes the deletion";

    // Copiar: one line per column, a line of eleven "=" and a carriage return.
    DmAuxiliar()->AbrirRelatorios(QStringLiteral("FRelContasPagar"));
    TFSqlRelatorio outra(host.get());
    outra.show();
    QTest::mouseClick(outra.BtnCopiar, Qt::LeftButton);
    const QString copiado = QApplication::clipboard()->text();
    EXPECT_TRUE(copiado.contains(QStringLiteral("NOMEQUERY: Q2\r\n"))) << copiado.toStdString();
    // The clipboard holds "FIELD: value" lines ended by CRLF, closed by eleven "=", a CRLF and a
    // final CR.
    EXPECT_TRUE(copiado.endsWith(QStringLiteral("===========\r\n\r"))) << copiado.toStdString();
}

} // namespace

namespace {

// The SQL definitions belong to a model: a print screen opens the editor for the current one, and with no
// model says so instead.
TEST_F(RelatorioSql, PrintScreenOpensTheEditorForItsCurrentModelOnly) {
    ui::ModalStub stub;
    QString editor;
    // While the editor is open, the list's current row must be the screen's model, "Mensal".
    stub.then([&](ui::ModalRequest& r) {
        editor = r.dialog->windowTitle();
        EXPECT_EQ(DmAuxiliar()->QRelatorios->value(QStringLiteral("NOME")).toString(), QStringLiteral("Mensal"));
    });
    {
        TFRelContasPagar com;
        com.show();
        QTest::mouseClick(com.BtnSql, Qt::LeftButton);
    }
    EXPECT_EQ(editor, QStringLiteral("SQL Para Relatórios"));
    {
        // This screen's type has no model, so its list is empty and the button only shows the
        // message.
        TFImprimeReciboPagamento sem; // no model of its type, none shipped in this folder
        sem.show();
        ASSERT_TRUE(DmAuxiliar()->QRelatorios->isEmpty());
        QTest::mouseClick(sem.BtnSql, Qt::LeftButton);
    }
    // The stub records the editor first and then the message.
    ASSERT_EQ(stub.shown().size(), 2u);
    EXPECT_EQ(stub.shown()[1].text, QStringLiteral("Só é possível criar Sql depois de Criar o Relatorio"));
}

} // namespace

namespace {

// The definitions grid names its columns and shows them whole: the table name and the data source it searches
// ("Busca"), "DsMaster" included.
TEST_F(RelatorioSql, GridColumnsHaveTitlesAndShowTheirContents) {
    TFSqlRelatorio tela(host.get());
    tela.show();
    clicar(tela.Caixas.value(QStringLiteral("Q1")));
    QTest::keyClicks(tela.EdNomeTabela, QStringLiteral("Pagamentos do Fornecedor"));
    // Posting the typed row and processing events lets the grid show the saved values before they
    // are measured.
    DmAuxiliar()->QSqlRelatorios->checkBrowseMode();
    QApplication::processEvents();
    auto* modelo = tela.DBGrid1->model();
    ASSERT_EQ(modelo->columnCount(), 2);
    const QFontMetrics titulo(tela.DBGrid1->horizontalHeader()->font()), dados(tela.DBGrid1->font());
    const struct {
        const char* titulo;
        const char* conteudo;
    } colunas[] = {{"Tabela", "Pagamentos do Fornecedor"}, {"Busca", "DsMaster"}};
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(modelo->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(),
                  QString::fromUtf8(colunas[c].titulo));
        EXPECT_EQ(modelo->index(0, c).data().toString(), QString::fromUtf8(colunas[c].conteudo));
        // Each column must fit its title plus 12 pixels and its content plus 8, measured with the
        // header and grid fonts.
        EXPECT_GE(tela.DBGrid1->columnWidth(c), titulo.horizontalAdvance(QString::fromUtf8(colunas[c].titulo)) + 12)
            << c;
        EXPECT_GE(tela.DBGrid1->columnWidth(c), dados.horizontalAdvance(QString::fromUtf8(colunas[c].conteudo)) + 8)
            << c;
    }
    // The source column must also fit "DsComposicao" plus 8 pixels, and all columns together must
    // fit the viewport.
    EXPECT_GE(tela.DBGrid1->columnWidth(1), dados.horizontalAdvance(QStringLiteral("DsComposicao")) + 8)
        << "the longest source offered";
    EXPECT_LE(tela.DBGrid1->horizontalHeader()->length(), tela.DBGrid1->viewport()->width()) << "no column cut off";
    // A picture of the screen is saved only when `CP_RENDER_DIR` is set.
    if (const QString pasta = qEnvironmentVariable("CP_RENDER_DIR"); !pasta.isEmpty()) {
        QDir().mkpath(pasta);
        tela.grab().save(QDir(pasta).filePath(QStringLiteral("tela sql para relatorios.png")));
    }
    // Cancelar leaves the unsaved Q1 row out of the table.
    tela.Cancelar();
}

} // namespace
