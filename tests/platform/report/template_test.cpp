/*
 * Checks Template persistence. Every shipped .rtm file loads, saves and reloads as an equal model,
 * and toJson and fromJson round-trip every property. Missing, malformed or out-of-range files
 * throw a TemplateError naming the file, and an expression that fails to parse stops the layout
 * before any page. CP_MODELOS_DIR is a build-time define naming the folder of shipped templates.
 */
#include "platform/report/layout.h"
#include "platform/report/pipeline.h"
#include "platform/report/template.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace report;

namespace {

// Lists only regular files ending in .rtm, sorted by name, so failures are reported in a stable
// order.
QStringList modelosEnviados() {
    return QDir(QStringLiteral(CP_MODELOS_DIR)).entryList({QStringLiteral("*.rtm")}, QDir::Files, QDir::Name);
}

} // namespace

// Every shipped template reads, writes and reads back as the same model.
TEST(RelatorioModelo, RoundTripOfEveryShippedTemplate) {
    const QStringList modelos = modelosEnviados();
    ASSERT_GE(modelos.size(), 6);
    // The six standard templates must be present by exact file name.
    for (const char* padrao : {"RELPADRAO", "RELPADRAO A4", "RELPADRAO A4 PAISAGEM", "RELPADRAO CONTINUO",
                               "RELPADRAO CONTINUO PAISAGEM", "RELPADRAO CONTINUO RAZAO"})
        EXPECT_TRUE(modelos.contains(QString::fromLatin1(padrao) + QStringLiteral(".rtm"))) << padrao;
    QTemporaryDir dir;
    for (const QString& m : modelos) {
        const Template t = Template::load(QDir(QStringLiteral(CP_MODELOS_DIR)).filePath(m));
        // A template with neither a page header nor a detail band would print a blank page.
        EXPECT_TRUE(t.pageHeader.present || t.main.detail.present) << m.toStdString() << " is an empty page";
        const QString copia = dir.filePath(m);
        t.save(copia);
        // Both the file path and the JSON path must give back a model equal to the one first
        // loaded.
        EXPECT_EQ(Template::load(copia), t) << m.toStdString();
        EXPECT_EQ(Template::fromJson(t.toJson()), t) << m.toStdString();
    }
}

TEST(RelatorioModelo, RoundTripKeepsEveryProperty) {
    Template t;
    t.name = QStringLiteral("Tudo");
    // Every flag is set and the four small values differ, so swapping or dropping a page field
    // breaks equality.
    t.page = {297, 210, true, 5, 6, 7, 8, true};
    Item i;
    i.kind = ItemKind::Expression;
    i.name = QStringLiteral("total");
    i.rect = QRectF(1.5, 2, 30.25, 4);
    i.text = QStringLiteral("Soma(P.VALOR)");
    i.pipeline = QStringLiteral("P");
    i.field = QStringLiteral("VALOR");
    i.format = QStringLiteral("#,##0.00");
    i.reset = QStringLiteral("group:G");
    i.font = {QStringLiteral("Courier New"), 11.5, true, true, true};
    i.align = HAlign::Right;
    i.wordWrap = i.stretch = true;
    i.color = QColor(0x12, 0x34, 0x56);
    Item l;
    l.kind = ItemKind::Rect;
    l.rect = QRectF(0, 0, 10, 10);
    l.lineWidth = 0.5;
    l.fill = true;
    Item img;
    img.kind = ItemKind::Image;
    img.imageFile = QStringLiteral("logo.png");
    t.title = {true, 12, {i, l, img}};
    t.main.pipeline = QStringLiteral("P");
    t.main.groups.push_back({QStringLiteral("G"), QStringLiteral("FORNECEDOR"), {true, 5, {i}}, {true, 6, {}}, true});
    t.main.detail = {true, 5, {i}};
    Section sub;
    sub.pipeline = QStringLiteral("D");
    sub.detail = {true, 4, {l}};
    t.main.subsections.push_back(sub);
    t.summary = {true, 3, {}};
    EXPECT_EQ(Template::fromJson(t.toJson()), t);
    // The main pipeline comes first, then the subsection's, each listed once even though item i
    // names P again in several bands.
    EXPECT_EQ(t.pipelines(), (QStringList{QStringLiteral("P"), QStringLiteral("D")}));
}

// A template that cannot be used says which file and why, and nothing crashes.
TEST(RelatorioModelo, MalformedOrMissingFileGivesAClearError) {
    QTemporaryDir dir;
    struct Caso {
        const char* conteudo; // nullptr: no file
        const char* inicio;
    } casos[] = {
        {nullptr, "Arquivo de relatório não encontrado: "},
        {"", "Modelo de relatório inválido ("},
        {"{ \"format\": \"contas-pagar-report\", ", "Modelo de relatório inválido ("},
        {"[1, 2]", "O arquivo ("},
        {"{\"format\": \"outro\", \"version\": 1}", "O arquivo ("},
        {"{\"format\": \"contas-pagar-report\", \"version\": 9}", "Modelo de relatório ("},
        {"{\"format\": \"contas-pagar-report\", \"version\": 1, \"page\": {\"width\": -3}}",
         "Modelo de relatório inválido ("},
        // Larger than the designer can show: it would be cut there on the next save.
        {"{\"format\": \"contas-pagar-report\", \"version\": 1, \"page\": {\"width\": 5000, \"height\": 5000}}",
         "Modelo de relatório inválido ("},
        {"{\"format\": \"contas-pagar-report\", \"version\": 1, \"main\": {\"detail\": {\"height\": 5, \"items\": "
         "[{\"kind\": \"bolha\"}]}}}",
         "Modelo de relatório inválido ("},
        {"{\"format\": \"contas-pagar-report\", \"version\": 1, \"main\": {\"groups\": [{\"name\": \"x\"}]}}",
         "Modelo de relatório inválido ("},
        {"\xff\xfe\x00garbage", "Modelo de relatório inválido ("},
    };
    // Each case gets its own file, m0.rtm, m1.rtm and so on; the first case writes nothing, so its
    // file is missing.
    int n = 0;
    for (const auto& c : casos) {
        const QString arquivo = dir.filePath(QStringLiteral("m%1.rtm").arg(n++));
        if (c.conteudo) {
            QFile f(arquivo);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.conteudo);
        }
        try {
            Template::load(arquivo);
            ADD_FAILURE() << arquivo.toStdString();
        } catch (const TemplateError& e) {
            const QString msg = QString::fromUtf8(e.what());
            EXPECT_TRUE(msg.startsWith(QString::fromUtf8(c.inicio))) << msg.toStdString();
            // Every message must name the file's path as well as start with the expected prefix.
            EXPECT_TRUE(msg.contains(arquivo)) << msg.toStdString();
        }
    }
    // An expression that does not parse stops the layout with its position, before any page.
    Template t;
    t.main.pipeline = QStringLiteral("P");
    Item i;
    i.kind = ItemKind::Expression;
    i.text = QStringLiteral("Soma(VALOR");
    t.main.detail = {true, 5, {i}};
    MemoryPipeline p(QStringLiteral("P"), {QStringLiteral("VALOR")}, {{1.0}});
    int paginas = 0;
    Layout l(t, [&](const QString&) { return &p; });
    // run() calls the callback once per finished page; the parse error must be thrown before the
    // first call.
    EXPECT_THROW(l.run([&](Page&&) { ++paginas; }), TemplateError);
    EXPECT_EQ(paginas, 0);
}
