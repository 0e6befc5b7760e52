/*
 * Checks the report engine end to end. Templates are built in code from small item and band
 * helpers, then laid out against in-memory, text-file or counting pipelines. The resulting pages
 * are compared through their text dumps, item rectangles, rendered pixels, or a PDF read back with
 * pdftotext. Layout takes a template and a resolver that maps pipeline names to pipelines, and
 * pages() returns the finished pages, so each layout test builds its data, template and resolver
 * before calling it. Expression tests parse and evaluate against an EvalContext directly, without
 * a layout. Dumped positions are millimetres from the paper's corner, so an item at x 0 shows as
 * 10.0 under the default margins.
 */
#include "platform/report/expression.h"
#include "platform/report/layout.h"
#include "platform/report/pipeline.h"
#include "platform/report/render.h"

#include <QBuffer>
#include <QDir>
#include <QPainter>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <map>

#include <gtest/gtest.h>

using namespace report;

namespace {

// Every helper gives its item a 5 mm high box at the band-relative position (x, y). Only the width
// varies: 40 mm by default, and a fixed 50 for expressions.
Item texto(double x, double y, const QString& t, double w = 40) {
    Item i;
    i.kind = ItemKind::Text;
    i.rect = QRectF(x, y, w, 5);
    i.text = t;
    return i;
}
// An empty pipeline name makes the field read from the section's own pipeline, as every detail
// band here does. An empty fmt prints the value unformatted.
Item campo(double x, double y, const QString& pipe, const QString& f, const QString& fmt = {}, double w = 40) {
    Item i;
    i.kind = ItemKind::Field;
    i.rect = QRectF(x, y, w, 5);
    i.pipeline = pipe;
    i.field = f;
    i.format = fmt;
    return i;
}
// reset tells an aggregate when to restart. The tests use "group:NAME" for a group's footer and
// "page" for each page, while an empty reset keeps the total running over the whole report (the
// 80.0 column of the page-break test).
Item expr(double x, double y, const QString& e, const QString& fmt = {}, const QString& reset = {}) {
    Item i;
    i.kind = ItemKind::Expression;
    i.rect = QRectF(x, y, 50, 5);
    i.text = e;
    i.format = fmt;
    i.reset = reset;
    return i;
}
// height is how far the band advances the layout, as the dumps show: a 6 mm column header starting
// at 20 puts the first group header at 26.
Band banda(double h, std::vector<Item> items) {
    Band b;
    b.present = true;
    b.height = h;
    b.items = std::move(items);
    return b;
}

// Payables of three suppliers; the details hold the payments of some installments.
struct Dados {
    // Five installments already ordered by supplier, so the FORN group breaks after rows 2 and 3.
    // Alfa totals 100.5 + 1234.56 = 1335.06, and the whole report 3345.31.
    MemoryPipeline contas{QStringLiteral("CONTAS"),
                          {QStringLiteral("CODPARCELA"), QStringLiteral("FORNECEDOR"), QStringLiteral("VALOR"),
                           QStringLiteral("VENCIMENTO")}};
    // Installment 2 has two payments and installment 4 has one; 1, 3 and 5 have none, so payment
    // lines appear only after those two rows.
    MemoryPipeline pagamentos{QStringLiteral("PAGAMENTOS"), {QStringLiteral("CODPARCELA"), QStringLiteral("PAGO")}};
    Dados() {
        contas.addRow({1, QStringLiteral("Alfa"), 100.5, QDate(2024, 3, 5)});
        contas.addRow({2, QStringLiteral("Alfa"), 1234.56, QDate(2024, 3, 6)});
        contas.addRow({3, QStringLiteral("Beta"), 10.0, QDate(2024, 4, 1)});
        contas.addRow({4, QStringLiteral("Gama"), 2000.0, QDate(2024, 5, 1)});
        contas.addRow({5, QStringLiteral("Gama"), 0.25, QDate(2024, 5, 2)});
        pagamentos.addRow({2, 34.56});
        pagamentos.addRow({2, 200.0});
        pagamentos.addRow({4, 1000.0});
        // Ties each payment to the current CONTAS row by CODPARCELA, so under a master row the
        // layout prints only the payments whose key matches it.
        pagamentos.setMaster(&contas, {QStringLiteral("CODPARCELA")});
    }
    // Names match case-insensitively, and any other name gives nullptr. The missing-pipeline case
    // further down shows, with its own resolver, that the layout then throws a TemplateError
    // naming the table.
    PipelineResolver resolver() {
        return [this](const QString& n) -> Pipeline* {
            if (n.compare(QStringLiteral("CONTAS"), Qt::CaseInsensitive) == 0)
                return &contas;
            if (n.compare(QStringLiteral("PAGAMENTOS"), Qt::CaseInsensitive) == 0)
                return &pagamentos;
            return nullptr;
        };
    }
};

// Builds an A4 report with a page header and footer, and a column header. It has one group on
// FORNECEDOR, whose footer shows that supplier's sum and count. Detail rows each carry a
// PAGAMENTOS subsection beneath them, and a summary gives the overall sum and maximum. The first
// test and the PDF test share it.
Template agrupado() {
    Template t;
    t.page.width = 210;
    t.page.height = 297;
    t.pageHeader = banda(10, {texto(0, 0, QStringLiteral("Contas a Pagar")), expr(150, 0, "'Página ' + Pagina")});
    t.main.pipeline = QStringLiteral("CONTAS");
    t.main.columnHeader = banda(6, {texto(0, 0, QStringLiteral("Parcela")), texto(60, 0, QStringLiteral("Valor"))});
    Group g;
    g.name = QStringLiteral("FORN");
    g.field = QStringLiteral("FORNECEDOR");
    g.header = banda(6, {campo(0, 0, {}, QStringLiteral("FORNECEDOR"))});
    // reset group:FORN restarts Soma and Conta at each supplier, so the counts come out 2, 1 and 2
    // and the sums 1335.06, 10.00 and 2000.25.
    g.footer = banda(6, {expr(0, 0, "'Total ' + FORNECEDOR"),
                         expr(60, 0, "Soma(CONTAS.VALOR)", QStringLiteral("#,##0.00"), QStringLiteral("group:FORN")),
                         expr(120, 0, "Conta()", {}, QStringLiteral("group:FORN"))});
    t.main.groups.push_back(g);
    t.main.detail = banda(5, {campo(0, 0, {}, QStringLiteral("CODPARCELA")),
                              campo(60, 0, {}, QStringLiteral("VALOR"), QStringLiteral("###,##0.00")),
                              campo(100, 0, {}, QStringLiteral("VENCIMENTO"), QStringLiteral("dd/mm/yyyy"))});
    Section pg;
    pg.pipeline = QStringLiteral("PAGAMENTOS");
    // The payment lines print at item x 10 plus the 10 mm margin, hence the 20.0 column in the
    // dump.
    pg.detail = banda(5, {expr(10, 0, "'pago ' + Formatar('#,##0.00', PAGAMENTOS.PAGO)")});
    t.main.subsections.push_back(pg);
    // With no reset, Soma covers every row (3345.31) and Maximo(VALOR) the largest value
    // (2000.00).
    t.summary = banda(8, {expr(0, 0, "'Geral ' + Formatar('#,##0.00', Soma(CONTAS.VALOR))"),
                          expr(100, 0, "'Maior ' + Formatar('#,##0.00', Maximo(VALOR))")});
    // The footer sits on the bottom margin: 297 - 10 - 8 = 279, the y of its line in the dump.
    t.pageFooter = banda(8, {expr(0, 0, "'Página ' + Pagina + ' de ' + TotalPaginas")});
    return t;
}

} // namespace

TEST(RelatorioLayout, MasterDetailWithGroupTotals) {
    Dados d;
    const Template t = agrupado();
    Layout layout(t, d.resolver());
    const auto pages = layout.pages();
    ASSERT_EQ(pages.size(), 1u);
    // Each line is x, y and text. Bands stack from the top margin: page header 10..20, column
    // header 20..26, group header 26..32, details at 32 and 37, payments at 42 and 47, then the
    // group footer at 52 and the next header at 58.
    const QString esperado = QStringLiteral("10.0 10.0 Contas a Pagar\n"
                                            "160.0 10.0 Página 1\n"
                                            "10.0 20.0 Parcela\n"
                                            "70.0 20.0 Valor\n"
                                            "10.0 26.0 Alfa\n"
                                            "10.0 32.0 1\n"
                                            "70.0 32.0 100,50\n"
                                            "110.0 32.0 05/03/2024\n"
                                            "10.0 37.0 2\n"
                                            "70.0 37.0 1.234,56\n"
                                            "110.0 37.0 06/03/2024\n"
                                            "20.0 42.0 pago 34,56\n"
                                            "20.0 47.0 pago 200,00\n"
                                            "10.0 52.0 Total Alfa\n"
                                            "70.0 52.0 1.335,06\n"
                                            "130.0 52.0 2\n"
                                            "10.0 58.0 Beta\n"
                                            "10.0 64.0 3\n"
                                            "70.0 64.0 10,00\n"
                                            "110.0 64.0 01/04/2024\n"
                                            "10.0 69.0 Total Beta\n"
                                            "70.0 69.0 10,00\n"
                                            "130.0 69.0 1\n"
                                            "10.0 75.0 Gama\n"
                                            "10.0 81.0 4\n"
                                            "70.0 81.0 2.000,00\n"
                                            "110.0 81.0 01/05/2024\n"
                                            "20.0 86.0 pago 1.000,00\n"
                                            "10.0 91.0 5\n"
                                            "70.0 91.0 0,25\n"
                                            "110.0 91.0 02/05/2024\n"
                                            "10.0 96.0 Total Gama\n"
                                            "70.0 96.0 2.000,25\n"
                                            "130.0 96.0 2\n"
                                            "10.0 102.0 Geral 3.345,31\n"
                                            "110.0 102.0 Maior 2.000,00\n"
                                            "10.0 279.0 Página 1 de 1\n");
    EXPECT_EQ(pages[0].textDump(), esperado);
}

TEST(RelatorioLayout, PageBreaksRepeatHeadersAndRestartPageTotals) {
    MemoryPipeline linhas(QStringLiteral("L"), {QStringLiteral("N"), QStringLiteral("V")});
    for (int i = 1; i <= 100; ++i)
        linhas.addRow({i, 1.0});
    Template t;
    t.page.width = 100;
    t.page.height = 100;
    t.page.marginTop = t.page.marginBottom = t.page.marginLeft = t.page.marginRight = 10;
    t.pageHeader = banda(10, {expr(0, 0, "'Cabeçalho ' + Pagina + '/' + TotalPaginas")});
    t.title = banda(10, {texto(0, 0, QStringLiteral("Título"))});
    t.main.pipeline = QStringLiteral("L");
    t.main.columnHeader = banda(5, {texto(0, 0, QStringLiteral("Número"))});
    t.main.detail = banda(5, {campo(0, 0, {}, QStringLiteral("N"))});
    // The sum reset by page lands at x 60 and counts only that page's rows. The unreset sum at x
    // 70 + 10 = 80 counts every row so far.
    t.pageFooter = banda(5, {expr(50, 0, "Soma(L.V)", {}, QStringLiteral("page")), expr(70, 0, "Soma(L.V)")});
    t.summary = banda(5, {texto(0, 0, QStringLiteral("Fim"))});
    Layout layout(t, [&](const QString&) { return &linhas; });
    const auto pages = layout.pages();
    // 80 mm of body less 5 of footer: the first page has the title, then 10 rows; the next ones 12 rows.
    ASSERT_EQ(pages.size(), 9u);
    // Row numbers must run 1..100 across all pages, with none lost or repeated at a break.
    int linhasVistas = 0;
    for (const Page& p : pages) {
        const QStringList l = p.textDump().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        EXPECT_EQ(l.value(0), QStringLiteral("10.0 10.0 Cabeçalho %1/9").arg(p.number));
        const int col = p.number == 1 ? 2 : 1;
        EXPECT_TRUE(l.value(col).endsWith(QStringLiteral("Número"))) << p.number;
        int nestaPagina = 0;
        for (const QString& s : l)
            if (QRegularExpression(QStringLiteral("^10\\.0 \\d+\\.0 \\d+$")).match(s).hasMatch()) {
                ++nestaPagina;
                ++linhasVistas;
                EXPECT_EQ(s.section(QLatin1Char(' '), 2).toInt(), linhasVistas);
            }
        // The footer is the last line of every dump, even on the last page, where the summary
        // comes before it. Its running total equals the rows seen so far: 10 after page 1, 22
        // after page 2.
        EXPECT_EQ(l.last(), QStringLiteral("80.0 85.0 %1").arg(linhasVistas)) << p.number;
        // The page total is 10 on page 1, 12 on the middle pages and 6 on page 9.
        EXPECT_TRUE(l.contains(QStringLiteral("60.0 85.0 %1").arg(nestaPagina))) << p.number;
    }
    EXPECT_EQ(linhasVistas, 100);
    EXPECT_TRUE(pages.back().textDump().contains(QStringLiteral("Fim")));
    EXPECT_TRUE(pages.front().textDump().contains(QStringLiteral("10.0 20.0 Título")));
}

// Master 1 has no detail rows yet still prints; master 2 prints its single detail. The counting
// subclass checks that each pipeline is opened and closed once per layout.
TEST(RelatorioLayout, DetailWithoutRowsKeepsItsMasterAndPipelinesClose) {
    struct Contado : MemoryPipeline {
        using MemoryPipeline::MemoryPipeline;
        int abertos = 0, fechados = 0;
        void open() override { ++abertos; }
        void close() override { ++fechados; }
    };
    Contado mestre(QStringLiteral("M"), {QStringLiteral("K")});
    Contado detalhe(QStringLiteral("D"), {QStringLiteral("K"), QStringLiteral("X")});
    mestre.addRow({1});
    mestre.addRow({2});
    detalhe.addRow({2, QStringLiteral("só do dois")});
    detalhe.setMaster(&mestre, {QStringLiteral("K")});
    Template t;
    t.main.pipeline = QStringLiteral("M");
    t.main.detail = banda(5, {expr(0, 0, "'mestre ' + K")});
    Section s;
    s.pipeline = QStringLiteral("D");
    s.detail = banda(5, {campo(0, 0, {}, QStringLiteral("X"))});
    t.main.subsections.push_back(s);
    Layout layout(t, [&](const QString& n) -> Pipeline* { return n == QLatin1String("M") ? &mestre : &detalhe; });
    const auto pages = layout.pages();
    // With no header bands, rows start at the 10 mm margin and step by 5, and the detail line
    // follows its master at 20.
    EXPECT_EQ(pages.at(0).textDump(), QStringLiteral("10.0 10.0 mestre 1\n10.0 15.0 mestre 2\n10.0 20.0 só do dois\n"));
    EXPECT_EQ(mestre.abertos, 1);
    EXPECT_EQ(mestre.fechados, 1);
    EXPECT_EQ(detalhe.fechados, 1);

    // A pipeline the template names and nobody provides: a clear error, and what was opened is closed.
    Template faltando = t;
    faltando.main.subsections[0].pipeline = QStringLiteral("NINGUEM");
    Layout l2(faltando, [&](const QString& n) -> Pipeline* { return n == QLatin1String("M") ? &mestre : nullptr; });
    try {
        l2.pages();
        ADD_FAILURE();
    } catch (const TemplateError& e) {
        EXPECT_STREQ(e.what(), "O relatório usa a tabela \"NINGUEM\", que não existe.");
    }
    // The close count of M rising from 1 to 2 shows that the failing layout still closes the
    // pipeline it opened.
    EXPECT_EQ(mestre.fechados, 2);
}

TEST(RelatorioLayout, StretchingTextGrowsItsBand) {
    MemoryPipeline obs(QStringLiteral("O"), {QStringLiteral("T")});
    obs.addRow({QStringLiteral("curto")});
    // 60 repeats of an 8-character word give 480 characters, which cannot fit one line of a 60 mm
    // box and must wrap.
    obs.addRow({QString(QStringLiteral("palavra ")).repeated(60)});
    obs.addRow({QStringLiteral("fim")});
    Template t;
    t.main.pipeline = QStringLiteral("O");
    Item i = campo(0, 0, {}, QStringLiteral("T"), {}, 60);
    i.wordWrap = i.stretch = true;
    t.main.detail = banda(5, {i});
    Layout layout(t, [&](const QString&) { return &obs; });
    const auto pages = layout.pages();
    const auto& items = pages.at(0).items;
    ASSERT_EQ(items.size(), 3u);
    // Row 0 fills 10..15, so row 1 starts at 15. Its box, and with it the band, grows past the 5
    // mm band height.
    EXPECT_DOUBLE_EQ(items[1].rect.top(), 15.0);
    EXPECT_GT(items[1].rect.height(), 15.0); // several lines
    // Row 2 starts where the grown row ends, not 5 mm below row 1's top.
    EXPECT_DOUBLE_EQ(items[2].rect.top(), items[1].rect.bottom());
}

// Holds one expression, the format handed to formatValueText (empty for none), and the text
// expected.
struct CasoExpressao {
    const char* expressao;
    const char* formato;
    const char* esperado;
};

TEST(RelatorioExpressao, EvaluatesTextNumbersAndFunctions) {
    MemoryPipeline p(QStringLiteral("P"), {QStringLiteral("NOME"), QStringLiteral("VALOR"), QStringLiteral("DATA")});
    p.addRow({QStringLiteral("Ana"), 1234.5, QDate(2024, 3, 5)});
    // Places P on its only row, which every expression below reads.
    p.first();
    EvalContext ctx;
    // An empty name resolves to P, so bare names such as NOME read P's current row. Any other name
    // gives nullptr, and OUTRA.CAMPO then evaluates to empty text.
    ctx.pipeline = [&](const QString& n) -> const Pipeline* {
        return n.isEmpty() || n == QLatin1String("P") ? &p : nullptr;
    };
    ctx.page = 3;
    ctx.pageCount = 7;
    ctx.now = QDateTime(QDate(2026, 12, 12), QTime(16, 5));
    // Bad input does not throw at evaluation: division by zero, unknown names and an empty
    // expression all give empty text. Numbers use a comma for decimals and a dot for thousands;
    // for example, 1234.5 * 2 under #,##0.00 gives 2.469,00.
    const CasoExpressao casos[] = {
        {"'Olá, ' + NOME", "", "Olá, Ana"},
        {"P.VALOR * 2", "#,##0.00", "2.469,00"},
        {"VALOR - 0.5", "", "1.234"}, // a number without a format shows as the grids show it
        {"(1 + 2) * 3", "", "9"},
        {"-VALOR", "#,##0.00", "-1.234,50"},
        {"Formatar('dd/mm/yyyy', DATA)", "", "05/03/2024"},
        {"DATA", "dd/mm/yyyy", "05/03/2024"},
        {"'Página ' + Pagina + ' de ' + TotalPaginas", "", "Página 3 de 7"},
        {"Hoje", "", "12/12/2026"},
        {"Maiusculas(NOME)", "", "ANA"},
        {"'it''s'", "", "it's"},
        {"VALOR / 0", "", ""},
        {"NAOEXISTE", "", ""},
        {"OUTRA.CAMPO", "", ""},
        {"", "", ""},
    };
    for (const auto& c : casos) {
        const Expression e = Expression::parse(QString::fromUtf8(c.expressao));
        EXPECT_EQ(formatValueText(e.evaluate(ctx), QString::fromUtf8(c.formato)), QString::fromUtf8(c.esperado))
            << c.expressao;
    }
}

TEST(RelatorioExpressao, MalformedExpressionsSayWhere) {
    // Each string must fail at parse time. They cover an unterminated quote, an unclosed call, a
    // dangling operator, an unknown function, a stray character, too few arguments to Formatar,
    // and a qualified name without a field.
    for (const char* mau : {"'sem fim", "Soma(", "1 +", "Desconhecida(1)", "NOME $", "Formatar('x')", "P."}) {
        try {
            Expression::parse(QString::fromUtf8(mau));
            ADD_FAILURE() << mau;
        } catch (const TemplateError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Expressão inválida"))) << e.what();
        }
    }
}

// The PDF carries the texts where the layout put them (pdftotext reports positions in points).
TEST(RelatorioPdf, TextLandsWhereTheLayoutPutIt) {
    // Skips rather than fails when the tool is not installed.
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is needed to read the PDF back";
    Dados d;
    const Template t = agrupado();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
    Layout layout(t, d.resolver());
    EXPECT_EQ(renderPdf(layout, pdf, QStringLiteral("Talimar - Imprimir")), 1);
    QProcess proc;
    // -bbox writes XHTML with a box in points for the page and for each word, and the trailing "-"
    // sends it to standard output.
    proc.start(pdftotext, {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(proc.waitForFinished(30000));
    const QString html = QString::fromUtf8(proc.readAllStandardOutput());
    EXPECT_TRUE(html.contains(QStringLiteral("<title>Talimar - Imprimir</title>"))) << html.left(300).toStdString();
    const QRegularExpression page(QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\""));
    const auto pm = page.match(html);
    ASSERT_TRUE(pm.hasMatch());
    // 210 mm at 72 points per 25.4 mm is about 595.3 points; 297 mm is about 841.9.
    EXPECT_NEAR(pm.captured(1).toDouble(), 210 / 25.4 * 72, 1);
    EXPECT_NEAR(pm.captured(2).toDouble(), 297 / 25.4 * 72, 1);
    std::map<QString, QPointF> onde;
    const QRegularExpression word(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" yMax=\"[\\d.]+\">([^<]*)</word>"));
    // emplace keeps the first box of a repeated word. Alfa, which also appears in Total Alfa, is
    // therefore expected at the group header's (10, 26).
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        // Converts points back to millimetres by multiplying by 25.4 / 72, so the positions
        // compare with the layout dump.
        onde.emplace(m.captured(3),
                     QPointF(m.captured(1).toDouble() * 25.4 / 72, m.captured(2).toDouble() * 25.4 / 72));
    }
    struct Esperado {
        const char* palavra;
        double x, y; // mm of the item's box
    } esperados[] = {{"1.234,56", 70, 37}, {"1.335,06", 70, 52}, {"Geral", 10, 102}, {"Alfa", 10, 26}};
    for (const auto& e : esperados) {
        const auto it = onde.find(QString::fromUtf8(e.palavra));
        ASSERT_NE(it, onde.end()) << e.palavra;
        EXPECT_NEAR(it->second.x(), e.x, 1.0) << e.palavra;
        // Vertically centred in a 5 mm box: the glyphs start a little below the box's top.
        EXPECT_NEAR(it->second.y(), e.y + 1, 1.5) << e.palavra;
    }
}

TEST(RelatorioLayout, GroupOnANewPageAndImagesFromBlobs) {
    // A 2:1 red picture encoded as PNG into a byte array serves as the blob column; row B carries
    // an empty array.
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    logo.save(&buf, "PNG");
    MemoryPipeline p(QStringLiteral("P"), {QStringLiteral("G"), QStringLiteral("LOGO")});
    p.addRow({QStringLiteral("A"), png});
    p.addRow({QStringLiteral("A"), png});
    p.addRow({QStringLiteral("B"), QByteArray()});
    Template t;
    t.main.pipeline = QStringLiteral("P");
    Group g;
    g.name = g.field = QStringLiteral("G");
    g.header = banda(5, {campo(0, 0, {}, QStringLiteral("G"))});
    g.newPage = true;
    t.main.groups.push_back(g);
    Item img;
    img.kind = ItemKind::Image;
    img.field = QStringLiteral("LOGO");
    img.rect = QRectF(0, 0, 20, 10);
    t.main.detail = banda(10, {img});
    Layout l(t, [&](const QString&) { return &p; });
    const auto pages = l.pages();
    // newPage puts group B on its own page even though all three rows would fit on one.
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].textDump(), QStringLiteral("10.0 10.0 A\n"));
    EXPECT_EQ(pages[1].textDump(), QStringLiteral("10.0 10.0 B\n"));
    // The items are the group header plus two image items. Images add items to the page but no
    // lines to the text dump.
    ASSERT_EQ(pages[0].items.size(), 3u);
    EXPECT_EQ(pages[0].items[1].image.size(), QSize(40, 20));
    EXPECT_TRUE(pages[1].items[1].image.isNull()) << "an empty blob draws nothing";
    // Painted in proportion inside its box: red where the picture is.
    const QImage img300 = renderPageImage(pages[0], 254); // 10 dots per mm
    // At 10 dots per mm, (150, 170) is 15 mm across and 17 mm down. That is inside the first image
    // box at 10..30 by 15..25, which the 2:1 picture fills exactly.
    EXPECT_EQ(img300.pixelColor(100 + 50, 150 + 20), QColor(Qt::red));
    EXPECT_EQ(img300.pixelColor(350, 170), QColor(Qt::white)); // right of the box
    // 40 mm down is past the second row's box, which spans 25..35.
    EXPECT_EQ(img300.pixelColor(150, 400), QColor(Qt::white)); // below the second row
}

// A printer's offset moves everything by that many millimetres from the paper's corner.
TEST(RelatorioPdf, OffsetMovesThePage) {
    Page page;
    page.width = 50;
    page.height = 30;
    PageItem r;
    r.kind = ItemKind::Rect;
    r.rect = QRectF(10, 10, 5, 5);
    r.fill = true;
    page.items.push_back(r);
    QImage img(500, 300, QImage::Format_RGB32);
    img.setDotsPerMeterX(10000); // 10 dots per mm
    img.setDotsPerMeterY(10000);
    img.fill(Qt::white);
    QPainter painter(&img);
    // Applies the offset (3, -2) in millimetres on top of the page's own coordinates.
    paintPage(painter, page, QPointF(3, -2));
    painter.end();
    EXPECT_EQ(img.pixelColor(145, 105), QColor(Qt::black)); // 13..18 mm across, 8..13 mm down
    // (115, 125) is 11.5 mm across and 12.5 down. That is inside the unshifted square but left of
    // the moved one.
    EXPECT_EQ(img.pixelColor(115, 125), QColor(Qt::white));
}

// A pipeline named only inside an expression is opened for the report and closed after it.
TEST(RelatorioLayout, PipelineReadOnlyByAnExpressionIsOpened) {
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("data.txt"));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Writes one comma-separated record in UTF-8 with a CRLF ending; its three values fill Dia,
    // Mes and Ano in order.
    f.write("5,MAR\xc3\xa7O,2024\r\n");
    f.close();
    TextFilePipeline data(QStringLiteral("DataCheque"),
                          {{QStringLiteral("Dia"), 255}, {QStringLiteral("Mes"), 255}, {QStringLiteral("Ano"), 255}});
    data.setFileName(arquivo);
    Template t;
    // The template has no main pipeline; DataCheque is named only inside this title expression.
    t.title = banda(5, {expr(0, 0, "DataCheque.Dia + ' de ' + DataCheque.Mes + ' de ' + DataCheque.Ano")});
    Layout l(t, [&](const QString& n) -> Pipeline* { return n == QLatin1String("DataCheque") ? &data : nullptr; });
    EXPECT_EQ(l.pages().at(0).textDump(), QStringLiteral("10.0 10.0 5 de MARçO de 2024\n"));
    // The pipeline is open again only while pages() runs.
    EXPECT_FALSE(data.isOpen());
}

// A list in due-date order printed by supplier: each supplier once, with its whole total; a supplier's heading
// never stands alone at the foot of a page.
TEST(RelatorioLayout, GroupsGatherTheirRowsAndAHeadingKeepsItsFirstRow) {
    MemoryPipeline linhas(QStringLiteral("L"), {QStringLiteral("F"), QStringLiteral("N"), QStringLiteral("V")});
    // Suppliers arrive interleaved. Each must still print once, in first-seen order: Beta (1, 3,
    // 6), Alfa (2, 4), Gama (5).
    const char* fornecedores[] = {"Beta", "Alfa", "Beta", "Alfa", "Gama", "Beta"};
    int n = 0;
    for (const char* f : fornecedores)
        linhas.addRow({QString::fromLatin1(f), ++n, 10.0});
    Template t;
    t.page.width = 100;
    t.page.height = 70;
    t.page.marginTop = t.page.marginBottom = t.page.marginLeft = t.page.marginRight = 10;
    t.main.pipeline = QStringLiteral("L");
    Group g;
    g.name = QStringLiteral("FORN");
    g.field = QStringLiteral("F");
    g.header = banda(5, {campo(0, 0, {}, QStringLiteral("F"))});
    // The total resets per group, so three rows of 10 give Total Beta 30.
    g.footer = banda(5, {expr(0, 0, "'Total ' + F + ' ' + Soma(L.V)", {}, QStringLiteral("group:FORN"))});
    t.main.groups.push_back(g);
    t.main.detail = banda(5, {campo(10, 0, {}, QStringLiteral("N"))});
    Layout layout(t, [&](const QString&) { return &linhas; });
    const auto pages = layout.pages();
    QStringList textos, porPagina;
    for (const Page& p : pages) {
        QStringList aqui;
        for (const QString& l : p.textDump().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            aqui << l.section(QLatin1Char(' '), 2);
        textos << aqui;
        porPagina << aqui.join(QLatin1Char(','));
    }
    EXPECT_EQ(textos, (QStringList{QStringLiteral("Beta"), QStringLiteral("1"), QStringLiteral("3"),
                                   QStringLiteral("6"), QStringLiteral("Total Beta 30"), QStringLiteral("Alfa"),
                                   QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("Total Alfa 20"),
                                   QStringLiteral("Gama"), QStringLiteral("5"), QStringLiteral("Total Gama 10")}))
        << textos.join(QLatin1Char('|')).toStdString();
    // 50 mm of body hold ten bands: "Gama" would be the tenth, alone; it opens the next page with its row.
    ASSERT_EQ(pages.size(), 2u) << porPagina.join(QLatin1Char('/')).toStdString();
    EXPECT_TRUE(porPagina[1].startsWith(QStringLiteral("Gama,5"))) << porPagina.join(QLatin1Char('/')).toStdString();
}
