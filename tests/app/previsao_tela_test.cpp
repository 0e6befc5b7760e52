// Exporting the lists from their screens, the reminder after login and the cash-flow screen, driven as a
// person drives them.

#include "app/tfcontaspagar.h"
#include "app/tflembrete.h"
#include "data/lembrete.h"
#include "data/tdm.h"
#include "data/tdmauxiliar.h"
#include "data/tdmmovimento.h"
#include "payables/tfcontaspagas.h"
#include "platform/report/preview.h"
#include "platform/ui/datasetmodel.h"
#include "platform/ui/modalstub.h"
#include "registers/tflocforn.h"
#include "reports/tffluxocaixa.h"
#include "support/telas.h"
#include "support/planilhas.h"
#include "support/teclado.h"

#include <QApplication>
#include <QChartView>
#include <QComboBox>
#include <QMenu>
#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using ui::ModalRequest;
using ui::ModalStub;

// Dates appear in the screens' titles and filter descriptions in this day/month/year form.
QString br(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

// Answers the file dialog with the given file.
ModalStub::Action arquivo(const QString& caminho) {
    // Sets the directory and the selected file; when the dialog is Qt's own widget dialog it also
    // has a fileNameEdit, which gets the full path, while other dialogs skip that step.
    return [caminho](ModalRequest& r) {
        auto* d = qobject_cast<QFileDialog*>(r.dialog);
        ASSERT_NE(d, nullptr);
        d->setDirectory(QFileInfo(caminho).absolutePath());
        d->selectFile(QFileInfo(caminho).fileName());
        // What the person types in the name box.
        if (auto* nome = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            nome->setText(caminho);
    };
}

class PrevisaoTelaTest : public testing_support::TelaTest {
protected:
    // Counts how many dialogs of the class the stub saw shown, across every action so far.
    int mostradas(const QString& classe) const {
        int n = 0;
        for (const auto& s : stub.shown())
            n += s.dialogClass == classe;
        return n;
    }
};

TEST_F(PrevisaoTelaTest, CtrlEInTheMainListExportsTheVisibleColumnsInTheirOrderAndTheFilter) {
    TFContasPagar* w = abrirPrincipal();
    w->BtnTodosClick();
    DbGrid* g = w->Grid;
    // Column numbers refer to the model: column 9 is hidden and column 1 is moved to the first
    // visual position, to show that the export follows what the grid displays.
    const int colPlano = 9, colFornecedor = 1;
    g->setColumnHidden(colPlano, true);
    g->horizontalHeader()->moveSection(g->horizontalHeader()->visualIndex(colFornecedor), 0);
    g->setFocus();
    const QString csv = configuracoes.filePath(QStringLiteral("lista.csv"));
    stub.then(arquivo(csv), QDialog::Accepted);
    QTest::keyClick(g, Qt::Key_E, Qt::ControlModifier);
    ASSERT_TRUE(QFile::exists(csv));
    const auto lido = testing_support::lerCsv(csv);
    db::Dataset* lista = modulos->dmMovimento->QContasPagar;
    // Two rows more than the dataset: the title row and the header row.
    ASSERT_EQ(lido.linhas.size(), lista->recordCount() + 2);
    EXPECT_EQ(lido.linhas[0].value(0), QStringLiteral("Contas a Pagar — Todas em aberto"));
    const QStringList titulos = lido.linhas[1];
    EXPECT_EQ(titulos.size(), g->modelo()->columnCount() - 1);
    // The moved column comes out first and the hidden one not at all, so the export follows visual
    // order.
    EXPECT_EQ(titulos.value(0), g->modelo()->headerData(colFornecedor, Qt::Horizontal, Qt::DisplayRole).toString());
    EXPECT_FALSE(titulos.contains(g->modelo()->headerData(colPlano, Qt::Horizontal, Qt::DisplayRole).toString()));
    EXPECT_TRUE(stub.texts().last().contains(QStringLiteral("linha(s) exportada(s)")));
}

TEST_F(PrevisaoTelaTest, TheCurrentFilterIsNamedAndTheChequesExportFromTheirGrid) {
    TFContasPagar* w = abrirPrincipal();
    EXPECT_EQ(w->DescricaoFiltro, QStringLiteral("Vencimento até ") + br(QDate::currentDate()));
    // The path has no extension; the export adds .xlsx, which is the name checked below.
    const QString xlsx = configuracoes.filePath(QStringLiteral("cheques"));
    w->GridChPagar->setFocus();
    stub.then(arquivo(xlsx), QDialog::Accepted);
    QTest::keyClick(w->GridChPagar, Qt::Key_E, Qt::ControlModifier);
    ASSERT_TRUE(QFile::exists(xlsx + QStringLiteral(".xlsx")));
    const auto x = testing_support::lerXlsx(xlsx + QStringLiteral(".xlsx"));
    ASSERT_FALSE(x.linhas.isEmpty());
    // The title joins the grid's name with the current filter description.
    EXPECT_EQ(x.linhas[0].value(0).valor,
              QStringLiteral("Cheques a Pagar — Vencimento até ") + br(QDate::currentDate()));
    EXPECT_EQ(x.linhas.size(), modulos->dmMovimento->QPesquisaChPagar->recordCount() + 2);
    // Both entries are in the window's menu, at its end.
    EXPECT_TRUE(w->Menu->actions().contains(w->MnExportar));
    EXPECT_TRUE(w->Menu->actions().contains(w->MnExportarCheques));
}

TEST_F(PrevisaoTelaTest, PaidAccountsKeepCtrlEForReversalAndExportWithCtrlShiftE) {
    TFContasPagas f;
    f.show();
    QApplication::processEvents();
    // Ctrl+E keeps the reversal, so export moves to Ctrl+Shift+E.
    EXPECT_EQ(f.MnEstornar->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
    EXPECT_EQ(f.MnExportar->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    const QString csv = configuracoes.filePath(QStringLiteral("pagas.csv"));
    f.Grid->setFocus();
    stub.then(arquivo(csv), QDialog::Accepted);
    QTest::keyClick(f.Grid, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    const auto lido = testing_support::lerCsv(csv);
    ASSERT_FALSE(lido.linhas.isEmpty());
    EXPECT_EQ(lido.linhas[0].value(0), QStringLiteral("Contas Pagas — Pagamentos de ") + br(QDate::currentDate()));
    EXPECT_EQ(lido.linhas.size(), modulos->dmAuxiliar->QContasPagas->recordCount() + 2);
}

TEST_F(PrevisaoTelaTest, SearchesOfferExportInTheirGrid) {
    TFLocForn f;
    const QList<QAction*> acoes = f.Grid->actions();
    const auto it = std::find_if(acoes.begin(), acoes.end(),
                                 [](QAction* a) { return a->objectName() == QStringLiteral("MnExportar"); });
    ASSERT_NE(it, acoes.end());
    EXPECT_EQ((*it)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
    // The grid uses a custom context menu.
    EXPECT_EQ(f.Grid->contextMenuPolicy(), Qt::CustomContextMenu);
}

TEST_F(PrevisaoTelaTest, ReminderShowsTheGroupsAndEnterFiltersTheMainList) {
    TFContasPagar* w = abrirPrincipal();
    lembrete::Faixas faixas;
    // Runs while the reminder is modal: the grid lists the overdue and upcoming installments
    // together, and Enter closes it and filters the main list.
    stub.then([&](ModalRequest& r) {
        auto* l = qobject_cast<TFLembrete*>(r.dialog);
        ASSERT_NE(l, nullptr);
        faixas = l->resumo().faixas;
        EXPECT_TRUE(l->LbVencidas->text().startsWith(QStringLiteral("Vencidas: ")));
        EXPECT_EQ(l->GridParcelas->rowCount(),
                  int(l->resumo().vencidas.parcelas.size() + l->resumo().aVencer.parcelas.size()));
        EXPECT_GT(l->GridFiliais->rowCount(), 0);
        testing_support::tecla(r, Qt::Key_Return);
    });
    w->MostrarLembrete();
    ASSERT_EQ(mostradas(QStringLiteral("TFLembrete")), 1);
    EXPECT_EQ(faixas.dias, 3);
    db::Dataset* lista = modulos->dmMovimento->QContasPagar;
    // After Enter the main list shows what is due up to the last upcoming date, and its title says
    // so.
    EXPECT_EQ(w->FiltroAtual, QStringLiteral("AND PC.VENCIMENTO<=:DATA"));
    EXPECT_EQ(lista->paramByName(QStringLiteral("DATA")).value.toDate(), faixas.ultimaAVencer);
    EXPECT_EQ(w->DescricaoFiltro, QStringLiteral("Vencidas e a vencer até ") + br(faixas.ultimaAVencer));
    // The row count is checked against the same filter run directly on the database with the date
    // in ISO form.
    EXPECT_EQ(lista->recordCount(),
              contar(QStringLiteral("SELECT COUNT(*) FROM SPCONTASPAGAR WHERE PAGO='N' AND VENCIMENTO<='%1'")
                         .arg(faixas.ultimaAVencer.toString(Qt::ISODate))));

    // "Não mostrar hoje": not again today.
    stub.then([](ModalRequest& r) { static_cast<TFLembrete*>(r.dialog)->BtnNaoMostrar->click(); });
    // The second call shows the reminder and presses "Não mostrar"; the third shows nothing, so
    // the count only goes from 1 to 2.
    w->MostrarLembrete();
    w->MostrarLembrete();
    EXPECT_EQ(mostradas(QStringLiteral("TFLembrete")), 2);
    // Hiding is per user: ADMIN, who pressed it, is hidden today and another user is not.
    EXPECT_TRUE(lembrete::OcultoHoje(QStringLiteral("ADMIN"), QDate::currentDate()));
    EXPECT_FALSE(lembrete::OcultoHoje(QStringLiteral("MARIA"), QDate::currentDate()));
}

TEST_F(PrevisaoTelaTest, CashFlowTableBarsAndOutputs) {
    TFContasPagar* w = abrirPrincipal();
    registrarFluxoCaixa();
    TFFluxoCaixa* fluxo = nullptr;
    // The whole inspection runs inside the action while the cash-flow window is modal, so its
    // state can be read before it closes.
    stub.then([&](ModalRequest& r) {
        fluxo = qobject_cast<TFFluxoCaixa*>(r.dialog);
        ASSERT_NE(fluxo, nullptr);
        const auto& p = fluxo->projecao();
        ASSERT_EQ(p.faixas.size(), 14u);
        // One table row per band plus a final "Total" row: 14 bands give 15 rows.
        EXPECT_EQ(fluxo->Tabela->rowCount(), 15);
        EXPECT_EQ(fluxo->Tabela->item(14, 0)->text(), QStringLiteral("Total"));
        EXPECT_EQ(fluxo->Tabela->item(0, 3)->text(),
                  db::formatFloat(QStringLiteral("###,##0.00"), p.faixas[0].total()));

        // Enter on a row lists what makes it up.
        int linhas = -1;
        // Queued from inside the action, so it answers the detail window that Enter opens next and
        // records how many installments that window lists.
        stub.then([&](ModalRequest& rr) {
            auto* grade = rr.dialog->findChild<DbGrid*>(QStringLiteral("GridParcelas"));
            ASSERT_NE(grade, nullptr);
            linhas = grade->dataset()->recordCount();
        });
        fluxo->Tabela->setFocus();
        fluxo->Tabela->setCurrentCell(0, 0);
        QTest::keyClick(fluxo->Tabela, Qt::Key_Return);
        EXPECT_EQ(linhas, p.faixas[0].qtdParcelas);

        // Months, then the outputs.
        fluxo->CbEscala->setCurrentIndex(2);
        EXPECT_EQ(fluxo->projecao().faixas.size(), 13u);
        const QString png = configuracoes.filePath(QStringLiteral("fluxo.png")),
                      pdf = configuracoes.filePath(QStringLiteral("fluxo.pdf"));
        fluxo->salvarPng(png);
        fluxo->salvarPdf(pdf);
        EXPECT_FALSE(QImage(png).isNull());
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.read(4) == "%PDF");
        // Only when CP_RENDER_DIR is set is a picture of the window saved there.
        if (const QByteArray dir = qgetenv("CP_RENDER_DIR"); !dir.isEmpty())
            fluxo->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/TFFluxoCaixa.png"));
        // Ctrl+P opens the print preview, which the queued Rejected closes; the preview is counted
        // once after the test.
        stub.answer(QDialog::Rejected);
        QTest::keyClick(fluxo, Qt::Key_P, Qt::ControlModifier);
    });
    // Ctrl+F on the main grid opens the cash-flow window that the action above inspects.
    QTest::keyClick(w->Grid, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(mostradas(QStringLiteral("TFFluxoCaixa")), 1);
    EXPECT_EQ(mostradas(QStringLiteral("report::TFPreview")), 1);
}

} // namespace
