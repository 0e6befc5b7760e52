/*
 * Drives Report's preview and print paths through the modal stub. The stub captures each dialog
 * the code opens modally and hands it to handlers queued in advance, or answers it with a fixed
 * result. Each Report test builds a report over an in-memory pipeline with relatorioDeLinhas, sets
 * deviceType and calls print(). A last test checks that PageStore returns stored pages by index
 * exactly as added.
 */
#include "platform/report/pipeline.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/ui/modalstub.h"

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace report;

namespace {

// The Report is owned by dono through its QObject parent. A 100 x 60 page with 5 mm margins and a
// 5 mm footer leaves 45 mm of body, or 9 rows of 5 mm.
Report* relatorioDeLinhas(MemoryPipeline& linhas, QObject* dono) {
    auto* r = new Report(dono);
    r->addPipeline(&linhas);
    r->mainPipeline = &linhas;
    Template t;
    t.page = {100, 60, false, 5, 5, 5, 5, false};
    Item n;
    n.kind = ItemKind::Field;
    n.field = QStringLiteral("N");
    n.rect = QRectF(0, 0, 20, 5);
    // Sets present, height and items, the same fields banda fills in the layout tests.
    t.main.detail = {true, 5, {n}};
    Item pg;
    pg.kind = ItemKind::Expression;
    pg.text = QStringLiteral("'Página ' + Pagina + ' de ' + TotalPaginas");
    pg.rect = QRectF(0, 0, 60, 5);
    t.pageFooter = {true, 5, {pg}};
    r->setTemplate(t);
    r->documentName = QStringLiteral("Talimar - Linhas");
    return r;
}

} // namespace

// The preview opens through the modal seam; keys and buttons turn the pages and zoom; the pages save as PDF.
TEST(RelatorioPreview, PagesZoomAndSaveAsPdf) {
    MemoryPipeline linhas(QStringLiteral("L"), {QStringLiteral("N")});
    for (int i = 1; i <= 25; ++i)
        linhas.addRow({i});
    QObject dono;
    Report* r = relatorioDeLinhas(linhas, &dono);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("linhas.pdf"));
    ui::ModalStub stub;
    // The first queued handler gets the preview. Everything in it runs while the preview is modal:
    // the PDF click opens the file dialog, which the second handler answers, before Escape closes
    // the preview.
    stub.then([&](ui::ModalRequest& req) {
        auto* p = qobject_cast<TFPreview*>(req.dialog);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->windowTitle(), QStringLiteral("Talimar - Linhas"));
        EXPECT_EQ(p->pageCount(), 3); // 45 mm of body a page: 9 rows, 9 and 7
        EXPECT_EQ(p->LbPagina->text(), QStringLiteral("Página 1 de 3"));
        EXPECT_FALSE(p->BtnAnterior->isEnabled());
        QTest::keyClick(p, Qt::Key_PageDown);
        EXPECT_EQ(p->LbPagina->text(), QStringLiteral("Página 2 de 3"));
        QTest::keyClick(p, Qt::Key_End);
        EXPECT_EQ(p->pageIndex(), 2);
        EXPECT_FALSE(p->BtnProxima->isEnabled());
        QTest::mouseClick(p->BtnPrimeira, Qt::LeftButton);
        EXPECT_EQ(p->pageIndex(), 0);
        // Records the page width before zooming, so the Plus key must make the pixmap wider.
        const int largura = p->Folha->pixmap().width();
        QTest::keyClick(p, Qt::Key_Plus);
        EXPECT_GT(p->Folha->pixmap().width(), largura);
        // Saves a screenshot only when CP_RENDER_DIR names a folder.
        if (const QString pasta = qEnvironmentVariable("CP_RENDER_DIR"); !pasta.isEmpty()) {
            p->resize(900, 700);
            p->grab().save(QDir(pasta).filePath(QStringLiteral("preview.png")));
        }
        QTest::mouseClick(p->BtnPdf, Qt::LeftButton);
        QTest::keyClick(p, Qt::Key_Escape);
    });
    // Types the target path into the file dialog's name field and presses Return to accept it.
    stub.then([&](ui::ModalRequest& req) {
        auto* d = qobject_cast<QFileDialog*>(req.dialog);
        ASSERT_NE(d, nullptr);
        d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(pdf);
        QTest::keyClick(d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")), Qt::Key_Return);
    });
    // Screen sends print() through the preview, where the first handler takes over.
    r->deviceType = QStringLiteral("Screen");
    r->print();
    // Zero pending means both handlers ran, so both dialogs appeared.
    EXPECT_EQ(stub.pending(), 0u);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("%PDF"));
}

// Printing goes through the print dialog of the modal seam; refused, nothing is printed.
TEST(RelatorioPreview, PrinterRunsThePrintDialog) {
    // The third argument supplies the initial rows, here a single row with N = 1.
    MemoryPipeline linhas(QStringLiteral("L"), {QStringLiteral("N")}, {{1}});
    QObject dono;
    Report* r = relatorioDeLinhas(linhas, &dono);
    r->deviceType = QStringLiteral("Printer");
    ui::ModalStub stub;
    // The stub answers the dialog with Rejected instead of showing it.
    stub.answer(QDialog::Rejected);
    r->print();
    // Exactly one dialog is recorded: the print dialog. Refusing it leads to no further dialog,
    // such as a preview.
    ASSERT_EQ(stub.shown().size(), 1u);
    EXPECT_EQ(stub.shown()[0].dialogClass, QStringLiteral("QPrintDialog"));
}

// Pages kept in the store come back as they went in, every property of every item, pictures included, in any
// order of reading.
TEST(RelatorioPreview, StoredPagesComeBackWhole) {
    // An ARGB logo and an RGB photo make stored pictures differ in format. The check converts both
    // sides to ARGB32, so only the pixels are compared.
    QImage logo(40, 20, QImage::Format_ARGB32);
    logo.fill(QColor(0x20, 0x60, 0xA0));
    QImage foto(8, 8, QImage::Format_RGB32);
    foto.fill(Qt::red);
    const auto pagina = [&](int n) {
        Page p;
        p.number = n;
        // Odd pages are landscape and even ones portrait. n % 3 picks the logo except on multiples
        // of 3.
        p.width = n % 2 ? 297 : 210;
        p.height = n % 2 ? 210 : 297;
        PageItem texto;
        texto.rect = QRectF(10.25, 12.5 + n, 80.75, 4.5);
        texto.text = QStringLiteral("Aços Paraná S/A — página %1").arg(n);
        texto.font = {QStringLiteral("Courier New"), 8.5, true, true, true};
        texto.align = HAlign::Right;
        texto.wordWrap = true;
        texto.color = QColor(0x80, 0x10, 0x10);
        PageItem linha;
        linha.kind = ItemKind::Line;
        linha.rect = QRectF(10, 20, 190, 0);
        linha.lineWidth = 0.35;
        PageItem caixa;
        caixa.kind = ItemKind::Rect;
        caixa.rect = QRectF(5, 5, 50, 10);
        caixa.fill = true;
        PageItem imagem;
        imagem.kind = ItemKind::Image;
        imagem.rect = QRectF(150, 5, 40, 20);
        imagem.image = n % 3 ? logo : foto;
        p.items = {texto, linha, caixa, imagem};
        return p;
    };
    PageStore store;
    for (int n = 1; n <= 40; ++n)
        store.add(pagina(n));
    ASSERT_EQ(store.count(), 40);
    // Reads out of order, and 17 twice, to check that reading one page leaves the others intact.
    for (int i : {39, 0, 17, 17, 1, 38, 2}) {
        const Page esperada = pagina(i + 1), lida = store.page(i);
        EXPECT_EQ(lida.number, esperada.number);
        EXPECT_EQ(lida.width, esperada.width);
        EXPECT_EQ(lida.height, esperada.height);
        ASSERT_EQ(lida.items.size(), esperada.items.size());
        for (size_t k = 0; k < lida.items.size(); ++k) {
            const PageItem &a = lida.items[k], &b = esperada.items[k];
            EXPECT_EQ(a.kind, b.kind) << i << " " << k;
            EXPECT_EQ(a.rect, b.rect) << i << " " << k;
            EXPECT_EQ(a.text, b.text) << i << " " << k;
            EXPECT_EQ(a.font, b.font) << i << " " << k;
            EXPECT_EQ(a.align, b.align) << i << " " << k;
            EXPECT_EQ(a.wordWrap, b.wordWrap) << i << " " << k;
            EXPECT_EQ(a.color, b.color) << i << " " << k;
            EXPECT_EQ(a.lineWidth, b.lineWidth) << i << " " << k;
            EXPECT_EQ(a.fill, b.fill) << i << " " << k;
            EXPECT_EQ(a.image.convertToFormat(QImage::Format_ARGB32), b.image.convertToFormat(QImage::Format_ARGB32))
                << i << " " << k;
        }
    }
    int n = 0;
    // forEach visits pages in insertion order, numbers 1 to 40.
    store.forEach([&n](const Page& p) { EXPECT_EQ(p.number, ++n); });
    EXPECT_EQ(n, 40);
    // Valid indices run 0 to count() - 1, so 40 is one past the end.
    EXPECT_THROW(store.page(40), std::out_of_range);
}
