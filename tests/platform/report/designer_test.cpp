/*
 * Drives the report designer TFDesigner with Qt Test mouse and key events and through its panel
 * widgets. The RelatorioDesigner fixture gives the report two MemoryPipelines, the main one
 * "Cheque" with one row and "Dados" with one text row, plus a 175 by 80 template with one detail
 * band saved in a temporary folder. The tests cover laying out and saving a cheque, the prompt on
 * close, page setup and F6 preview, writing back only what the user changed, fitting the screen,
 * and where new items land. ui::ModalStub answers dialogs in queued order. Setting CP_RENDER_DIR
 * saves screenshots for inspection.
 */
#include "platform/report/designer.h"
#include "platform/report/pipeline.h"
#include "platform/report/render.h"
#include "platform/report/report.h"
#include "platform/ui/modalstub.h"

#include <QApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace report;

namespace {

// A cheque form laid out from nothing with the mouse and the keyboard, saved and printed.
class RelatorioDesigner : public ::testing::Test {
protected:
    void SetUp() override {
        // One row, so the layout later yields exactly one page with one detail print.
        cheque.addRow({QStringLiteral("Papelaria Nova Era"), 1234.56});
        report.addPipeline(&cheque);
        report.addPipeline(&dados);
        report.mainPipeline = &cheque;
        Template t;
        // A 175 by 80 page; the PageSetUp test later types these same sizes in the panel and reads
        // them back.
        t.page = {175, 80, true, 0, 0, 0, 0, true};
        t.main.pipeline = QStringLiteral("Cheque");
        // A visible detail band 80 high and empty: band 0, where every item is added.
        t.main.detail = {true, 80, {}};
        report.setTemplate(t);
        report.templateFileName = dir.filePath(QStringLiteral("Cheque.rtm"));
    }
    // Centre of an item on the canvas, in canvas pixels.
    static QPoint centro(DesignCanvas* c, int band, int item) { return c->itemRect(band, item).center().toPoint(); }
    // The move event is built by hand so it carries the held left button in its button state,
    // giving press, drag and release in that order.
    static void arrastar(QWidget* w, QPoint de, QPoint para) {
        QTest::mousePress(w, Qt::LeftButton, {}, de);
        QMouseEvent move(QEvent::MouseMove, QPointF(para), w->mapToGlobal(QPointF(para)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(w, &move);
        QTest::mouseRelease(w, Qt::LeftButton, {}, para);
    }

    MemoryPipeline cheque{QStringLiteral("Cheque"), {QStringLiteral("NOME"), QStringLiteral("VALOR")}};
    MemoryPipeline dados{QStringLiteral("Dados"), {QStringLiteral("Dados")}, {{QStringLiteral("UM MIL REAIS. X-X-")}}};
    Report report;
    QTemporaryDir dir;
};

TEST_F(RelatorioDesigner, ChequeLaidOutWithMouseAndKeysThenSaved) {
    TFDesigner d(&report);
    d.resize(1200, 800);
    d.show();
    DesignCanvas* c = d.Canvas;
    ASSERT_EQ(c->bandList().size(), 1u);
    // s is canvas pixels per millimetre: a distance in mm times s gives the pixels to drag.
    const double s = c->scale();

    // The amount: a field of the cheque, formatted, moved 128 mm right and 9 down by dragging.
    QTest::mouseClick(d.BtnCampo, Qt::LeftButton);
    ASSERT_NE(c->currentItem(), nullptr);
    d.CbPipeline->setCurrentText(QStringLiteral("Cheque"));
    EXPECT_TRUE(d.CbCampo->findText(QStringLiteral("VALOR")) >= 0) << "fields offered from the pipeline";
    d.CbCampo->setCurrentText(QStringLiteral("VALOR"));
    d.CbFormato->setCurrentText(QStringLiteral("###,##0.00"));
    const QPoint de = centro(c, 0, 0);
    // Dragging from the centre by 128 by 9 mm must give top-left 128,9, so the new field started
    // at 0,0.
    arrastar(c, de, de + QPoint(int(128 * s), int(9 * s)));
    EXPECT_EQ(c->currentItem()->rect.topLeft(), QPointF(128, 9));
    // Arrow keys move it by a millimetre, Shift+arrows size it.
    c->setFocus();
    // Two Left presses move 128 to 126. Two Shift+Right and one Shift+Down grow the item by 2 by
    // 1, so 32 by 6 means it started at 30 by 5.
    QTest::keyClick(c, Qt::Key_Left);
    QTest::keyClick(c, Qt::Key_Left);
    QTest::keyClick(c, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(c, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(c, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(c->currentItem()->rect, QRectF(126, 9, 32, 6));
    EXPECT_EQ(d.EdX->value(), 126) << "the panel follows";
    d.CbAlinhamento->setCurrentIndex(2);

    // The words: a field of the text pipeline, typed position and size in the panel.
    c->select(0, -1);
    QTest::mouseClick(d.BtnCampo, Qt::LeftButton);
    d.CbPipeline->setCurrentText(QStringLiteral("Dados"));
    d.CbCampo->setCurrentText(QStringLiteral("Dados"));
    d.EdX->setValue(22);
    d.EdY->setValue(17);
    d.EdLargura->setValue(140);
    // The payee, resized with the handle.
    c->select(0, -1);
    QTest::mouseClick(d.BtnCampo, Qt::LeftButton);
    d.CbPipeline->setCurrentText(QStringLiteral("Cheque"));
    d.CbCampo->setCurrentText(QStringLiteral("NOME"));
    d.EdX->setValue(10);
    d.EdY->setValue(30);
    // The payee is item 2. Dragging from one pixel inside its bottom-right corner by 60 mm widens
    // 30 to about 90.
    const QRectF r = c->itemRect(0, 2);
    arrastar(c, r.bottomRight().toPoint() - QPoint(1, 1), r.bottomRight().toPoint() + QPoint(int(60 * s), 0));
    EXPECT_NEAR(c->currentItem()->rect.width(), 90, 1);
    // A static text, then deleted with Del.
    c->select(0, -1);
    QTest::mouseClick(d.BtnTexto, Qt::LeftButton);
    // The static text is the fourth item; Del removes the selected one, leaving 3.
    EXPECT_EQ(d.edited().main.detail.items.size(), 4u);
    c->setFocus();
    QTest::keyClick(c, Qt::Key_Delete);
    EXPECT_EQ(d.edited().main.detail.items.size(), 3u);

    if (const QString pasta = qEnvironmentVariable("CP_RENDER_DIR"); !pasta.isEmpty()) {
        QDir().mkpath(pasta);
        d.grab().save(QDir(pasta).filePath(QStringLiteral("designer.png")));
    }
    EXPECT_TRUE(d.isModified());
    // Ctrl+S writes templateFileName and clears the modified flag; the reloaded items must equal
    // the edited ones.
    QTest::keyClick(&d, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(d.isModified());
    const Template salvo = Template::load(report.templateFileName);
    EXPECT_EQ(salvo.main.detail.items, d.edited().main.detail.items);

    const auto paginas = report.layout();
    ASSERT_EQ(paginas.size(), 1u);
    // Each line is x, y and printed text: VALOR 1234.56 comes out as 1.234,56 with the ###,##0.00
    // format, at 126,9 after the key moves.
    EXPECT_EQ(paginas[0].textDump(), QStringLiteral("126.0 9.0 1.234,56\n"
                                                    "22.0 17.0 UM MIL REAIS. X-X-\n"
                                                    "10.0 30.0 Papelaria Nova Era\n"));
    if (const QString pasta = qEnvironmentVariable("CP_RENDER_DIR"); !pasta.isEmpty())
        renderPageImage(paginas[0], 150).save(QDir(pasta).filePath(QStringLiteral("designer - cheque.png")));
}

TEST_F(RelatorioDesigner, ClosingWithChangesAsks) {
    TFDesigner d(&report);
    d.show();
    // Adding a text marks the designer modified, so Escape has to ask. The stub answers Cancel to
    // the first prompt and No to the second.
    QTest::mouseClick(d.BtnTexto, Qt::LeftButton);
    ui::ModalStub stub;
    stub.answer(QMessageBox::Cancel).answer(QMessageBox::No);
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_TRUE(d.isVisible()) << "Cancel keeps the designer open";
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(stub.texts().value(0), QStringLiteral("O Arquivo foi alterado! Deseja salvar as alterações?"));
    // After No, no file is written and the report's template keeps its empty band.
    EXPECT_FALSE(QFile::exists(report.templateFileName)) << "No does not save";
    EXPECT_TRUE(report.templ().main.detail.items.empty());
}

} // namespace

namespace {

TEST_F(RelatorioDesigner, PageSetUpFromThePanelAndPreviewWithF6) {
    Template a4;
    a4.main.detail = {true, 5, {}};
    report.setTemplate(a4);
    TFDesigner d(&report);
    d.show();
    d.EdLarguraPagina->setValue(175);
    d.EdAlturaPagina->setValue(80);
    d.CkPaginaInteira->setChecked(true);
    // 200 exceeds the 175 width; the saved left and right margins together must leave at least 10
    // mm.
    d.EdMargemEsquerda->setValue(200); // more than the page: cut down so the template still loads
    QTest::mouseClick(d.BtnSalvar, Qt::LeftButton);
    const Template salvo = Template::load(report.templateFileName);
    EXPECT_EQ(salvo.page.width, 175);
    EXPECT_EQ(salvo.page.height, 80);
    EXPECT_TRUE(salvo.page.landscape);
    EXPECT_TRUE(salvo.page.fullPage);
    EXPECT_LE(salvo.page.marginLeft + salvo.page.marginRight, 165);

    ui::ModalStub stub;
    // Accepts the preview dialog; the stub records one dialog shown, by class name.
    stub.answer(QDialog::Accepted);
    QTest::keyClick(&d, Qt::Key_F6);
    ASSERT_EQ(stub.shown().size(), 1u);
    EXPECT_EQ(stub.shown()[0].dialogClass, QStringLiteral("report::TFPreview"));
}

} // namespace

namespace {

// A template made for a screen that offers other tables than this one, in a font this machine may lack, with
// positions finer than the panel shows: what the user does not touch is saved as it was read.
class DesignerPreserva : public ::testing::Test {
protected:
    void SetUp() override {
        report.addPipeline(&cheque);
        report.mainPipeline = &cheque;
        // The original names pipelines the report lacks (Movimentacao, Dados), uses Arial, bold, a
        // format and a reset, and has fractional positions. Any value the designer rewrote unasked
        // would show in the saved JSON.
        original.name = QStringLiteral("Outro");
        original.page = {175, 80, true, 6.35, 6.35, 6.35, 6.35, false};
        original.main.pipeline = QStringLiteral("Movimentacao");
        Item palavras;
        palavras.kind = ItemKind::Field;
        palavras.pipeline = QStringLiteral("Dados");
        palavras.field = QStringLiteral("Dados");
        palavras.rect = QRectF(12.34, 3.21, 100.05, 5.55);
        palavras.font = {QStringLiteral("Arial"), 11, true, false, false};
        palavras.format = QStringLiteral("###,##0.00");
        palavras.reset = QStringLiteral("group:SUMIDO");
        original.main.detail = {true, 20.25, {palavras}};
        report.setTemplate(original);
        report.templateFileName = dir.filePath(QStringLiteral("Outro.rtm"));
    }
    MemoryPipeline cheque{QStringLiteral("Cheque"), {QStringLiteral("NOME"), QStringLiteral("VALOR")}};
    Report report;
    Template original;
    QTemporaryDir dir;
};

TEST_F(DesignerPreserva, OnlyWhatTheUserChangesIsWrittenBack) {
    struct Caso {
        const char* nome;
        std::function<void(TFDesigner&)> editar;
        std::function<void(Template&)> esperado;
    };
    // Returns a reference to the first detail item, so each expectation edits the copy in place.
    const auto item = [](Template& t) -> Item& { return t.main.detail.items[0]; };
    // Each case pairs an edit in the designer with the same change applied to a copy of the
    // original. For "negrito" the click toggles bold from true to false.
    const std::vector<Caso> casos{
        {"nada", [](TFDesigner&) {}, [](Template&) {}},
        {"topo", [](TFDesigner& d) { d.EdY->setValue(9); }, [&](Template& t) { item(t).rect.moveTop(9); }},
        {"tamanho da fonte", [](TFDesigner& d) { d.EdTamanhoFonte->setValue(14); },
         [&](Template& t) { item(t).font.size = 14; }},
        {"negrito", [](TFDesigner& d) { QTest::mouseClick(d.CkNegrito, Qt::LeftButton, {}, QPoint(6, 6)); },
         [&](Template& t) { item(t).font.bold = false; }},
        {"campo", [](TFDesigner& d) { d.CbCampo->setCurrentText(QStringLiteral("NOME")); },
         [&](Template& t) { item(t).field = QStringLiteral("NOME"); }},
        {"tabela escolhida", [](TFDesigner& d) { d.CbPipeline->setCurrentText(QStringLiteral("Cheque")); },
         [&](Template& t) { item(t).pipeline = QStringLiteral("Cheque"); }},
        {"setas e largura",
         [](TFDesigner& d) {
             d.Canvas->setFocus();
             QTest::keyClick(d.Canvas, Qt::Key_Right);
             d.EdLargura->setValue(90);
         },
         [&](Template& t) {
             // One Right key moves 1 mm: 12.34 becomes 13.34, while the other fractional values
             // stay.
             item(t).rect.moveLeft(13.34);
             item(t).rect.setWidth(90);
         }},
        {"altura da banda",
         [](TFDesigner& d) {
             // Selecting the band, not the item, shows the band height field.
             d.Canvas->select(0, -1);
             d.EdAlturaBanda->setValue(25);
         },
         [](Template& t) { t.main.detail.height = 25; }},
        {"margem direita", [](TFDesigner& d) { d.EdMargemDireita->setValue(8); },
         [](Template& t) { t.page.marginRight = 8; }},
    };
    for (const Caso& c : casos) {
        // Each case starts from the original template, a fresh designer and item 0 of band 0
        // selected.
        report.setTemplate(original);
        TFDesigner d(&report);
        d.show();
        d.Canvas->select(0, 0);
        // The names and the font show as the file has them, though this screen offers neither.
        EXPECT_EQ(d.CbPipeline->currentText(), QStringLiteral("Dados")) << c.nome;
        EXPECT_EQ(d.CbCampo->currentText(), QStringLiteral("Dados")) << c.nome;
        EXPECT_EQ(d.CbFonte->currentText(), QStringLiteral("Arial")) << c.nome;
        c.editar(d);
        QTest::mouseClick(d.BtnSalvar, Qt::LeftButton);
        Template esperado = original;
        c.esperado(esperado);
        const Template salvo = Template::load(report.templateFileName);
        EXPECT_EQ(salvo.main.pipeline, QStringLiteral("Movimentacao")) << c.nome;
        // Comparing the whole template as JSON text fails on any rewritten property and prints
        // both readably.
        EXPECT_EQ(salvo.toJson().toStdString(), esperado.toJson().toStdString()) << c.nome;
    }
    // The detail band shows its table, which this screen does not offer, and keeps it.
    report.setTemplate(original);
    TFDesigner d(&report);
    d.show();
    d.Canvas->select(0, -1);
    // The band's combo shows Movimentacao though the report offers only Cheque, which is still
    // listed.
    EXPECT_EQ(d.CbPipelineBanda->currentText(), QStringLiteral("Movimentacao"));
    EXPECT_GE(d.CbPipelineBanda->findText(QStringLiteral("Cheque")), 0);
}

} // namespace
namespace {

// The designer takes the screen it opens on, whatever the window manager does: nothing below or beside it is
// cut off, the properties scroll and the tools fold into the bar's menu.
TEST_F(RelatorioDesigner, FitsTheScreenItOpensOn) {
    // Four visible bands make the designer tall, testing that it still fits the available screen
    // area.
    Template a4;
    a4.main.pipeline = QStringLiteral("Cheque");
    a4.pageHeader = {true, 20, {}};
    a4.main.detail = {true, 5, {}};
    a4.summary = {true, 10, {}};
    a4.pageFooter = {true, 10, {}};
    report.setTemplate(a4);
    TFDesigner d(&report);
    d.show();
    const QRect tela = d.screen()->availableGeometry();
    EXPECT_LE(d.minimumSizeHint().width(), tela.width());
    EXPECT_LE(d.minimumSizeHint().height(), tela.height());
    EXPECT_TRUE(tela.contains(d.frameGeometry())) << d.frameGeometry().width() << "x" << d.frameGeometry().height();
    for (QWidget* w : std::initializer_list<QWidget*>{d.BtnVisualizar, d.BtnSalvar, d.BtnFechar, d.AreaPagina}) {
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
        // Each listed widget must be visible and lie wholly inside the designer's rectangle.
        EXPECT_TRUE(d.rect().contains(QRect(w->mapTo(&d, QPoint(0, 0)), w->size()))) << w->objectName().toStdString();
    }
    if (const QString pasta = qEnvironmentVariable("CP_RENDER_DIR"); !pasta.isEmpty()) {
        QDir().mkpath(pasta);
        d.grab().save(QDir(pasta).filePath(QStringLiteral("designer na tela.png")));
    }
}

// A new item goes inside the printable width, in the part of the band on screen, clear of what is there.
TEST_F(RelatorioDesigner, NewItemsLandInsideThePageWhereTheUserLooks) {
    struct Caso {
        const char* nome;
        std::vector<double> ocupados; // x of 30 x 5 mm items at the band's top
        double escala;
        bool rolarAoFim;            // the page scrolled to its right edge
        std::optional<QRectF> onde; // where the new 30 x 5 mm text is expected, mm of the band
    };
    // Items at 0 and 32 cover 0–30 and 32–62, so the next one goes to 64 with the same 2 mm gap.
    // Six items fill 0 to 190, the printable width, so the next goes below at y 6. When scrolled
    // right, only containment is checked.
    const std::vector<Caso> casos{
        {"banda vazia", {}, 3, false, QRectF(0, 0, 30, 5)},
        {"ao lado", {0, 32}, 3, false, QRectF(64, 0, 30, 5)},
        {"linha cheia: embaixo, dentro da largura útil", {0, 32, 64, 96, 128, 160}, 3, false, QRectF(0, 6, 30, 5)},
        {"página rolada à direita", {}, 6, true, std::nullopt}, // where it shows, short of the right margin
    };
    for (const Caso& c : casos) {
        Template a4; // 210 mm, margins of 10: 190 mm to print in
        a4.main.pipeline = QStringLiteral("Cheque");
        a4.main.detail = {true, 12, {}};
        for (double x : c.ocupados) {
            Item it;
            it.text = QStringLiteral("x");
            it.rect = QRectF(x, 0, 30, 5);
            a4.main.detail.items.push_back(it);
        }
        report.setTemplate(a4);
        TFDesigner d(&report);
        d.show();
        d.Canvas->setScale(c.escala);
        // Lets the new scale resize the canvas, so the scroll bar has a range before it is read.
        QApplication::processEvents();
        if (c.rolarAoFim) {
            QScrollBar* h = d.AreaPagina->horizontalScrollBar();
            ASSERT_GT(h->maximum(), 0) << c.nome;
            h->setValue(h->maximum());
        }
        d.Canvas->select(0, -1);
        QTest::mouseClick(d.BtnTexto, Qt::LeftButton);
        const Item* novo = d.Canvas->currentItem();
        ASSERT_NE(novo, nullptr) << c.nome;
        if (c.onde) {
            EXPECT_EQ(novo->rect, *c.onde) << c.nome << ": " << novo->rect.x() << ", " << novo->rect.y();
        }
        EXPECT_GE(novo->rect.left(), 0) << c.nome;
        EXPECT_LE(novo->rect.right(), 190) << c.nome;
        // A scrolled canvas has a negative position, so -pos is the viewport's top-left in canvas
        // pixels; the newest item must lie inside that area.
        const QRectF visto(-d.Canvas->pos(), d.AreaPagina->viewport()->size());
        EXPECT_TRUE(visto.contains(d.Canvas->itemRect(0, int(d.edited().main.detail.items.size()) - 1))) << c.nome;
    }
}

} // namespace
