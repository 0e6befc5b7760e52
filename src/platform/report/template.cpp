/*
 * Converts report templates to and from JSON. Writing goes down from toJson through section, band,
 * item and font helpers, each leaving out values equal to their defaults. Reading walks the same
 * shapes back and fills anything missing from the struct defaults. It throws TemplateError on
 * unknown names, bad colours, negative heights, groups without a field or sections nested too
 * deep. fromJson checks the format tag and version first and prefixes inner errors with their
 * origin.
 */
#include "platform/report/template.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace report {

namespace {

// Listed in the order of ItemKind and HAlign: enumName indexes by the enum's value and enumValue
// returns the index, so a new enumerator needs its name at the same place.
const char* const kItemKinds[] = {"text", "field", "expression", "line", "rect", "image"};
const char* const kAligns[] = {"left", "center", "right"};

template <typename E, size_t N> QString enumName(E e, const char* const (&names)[N]) {
    return QString::fromLatin1(names[size_t(e)]);
}

template <typename E, size_t N>
E enumValue(const QString& s, const char* const (&names)[N], E fallback, const QString& what) {
    // A missing or empty key gives the fallback; any other unknown name throws, naming what was
    // read.
    if (s.isEmpty())
        return fallback;
    for (size_t i = 0; i < N; ++i)
        if (s == QLatin1String(names[i]))
            return E(i);
    throw TemplateError(QStringLiteral("%1 desconhecido: \"%2\"").arg(what, s).toStdString());
}

QJsonObject fontJson(const FontSpec& f) {
    // Family and size are always written; the style flags are written only when set, since
    // fontFrom reads a missing flag as false.
    QJsonObject o{{"family", f.family}, {"size", f.size}};
    if (f.bold)
        o["bold"] = true;
    if (f.italic)
        o["italic"] = true;
    if (f.underline)
        o["underline"] = true;
    return o;
}

FontSpec fontFrom(const QJsonObject& o) {
    FontSpec f;
    // A missing family or size keeps the FontSpec default.
    f.family = o.value("family").toString(f.family);
    f.size = o.value("size").toDouble(f.size);
    f.bold = o.value("bold").toBool();
    f.italic = o.value("italic").toBool();
    f.underline = o.value("underline").toBool();
    return f;
}

QJsonObject itemJson(const Item& it) {
    QJsonObject o{{"kind", enumName(it.kind, kItemKinds)},
                  {"x", it.rect.x()},
                  {"y", it.rect.y()},
                  {"width", it.rect.width()},
                  {"height", it.rect.height()}};
    // Empty strings are left out; itemFrom reads a missing key back as an empty string, so the
    // round trip gives the same item.
    const auto put = [&o](const char* k, const QString& v) {
        if (!v.isEmpty())
            o[QLatin1String(k)] = v;
    };
    put("name", it.name);
    put("text", it.text);
    put("pipeline", it.pipeline);
    put("field", it.field);
    put("format", it.format);
    put("reset", it.reset);
    put("image", it.imageFile);
    // Only text, field and expression items carry a font.
    if (it.kind != ItemKind::Line && it.kind != ItemKind::Rect && it.kind != ItemKind::Image)
        o["font"] = fontJson(it.font);
    if (it.align != HAlign::Left)
        o["align"] = enumName(it.align, kAligns);
    if (it.wordWrap)
        o["wordWrap"] = true;
    if (it.stretch)
        o["stretch"] = true;
    // Black is the default and is not written; other colours go as a name of the form #rrggbb.
    if (it.color != QColor(Qt::black))
        o["color"] = it.color.name();
    // Line width and fill are written only for lines and rectangles; for other kinds itemFrom
    // falls back to the 0.2 mm default.
    if (it.kind == ItemKind::Line || it.kind == ItemKind::Rect) {
        o["lineWidth"] = it.lineWidth;
        if (it.fill)
            o["fill"] = true;
    }
    return o;
}

Item itemFrom(const QJsonObject& o) {
    Item it;
    it.kind = enumValue(o.value("kind").toString(), kItemKinds, ItemKind::Text, QStringLiteral("Tipo de item"));
    it.rect = QRectF(o.value("x").toDouble(), o.value("y").toDouble(), o.value("width").toDouble(),
                     o.value("height").toDouble());
    it.name = o.value("name").toString();
    it.text = o.value("text").toString();
    it.pipeline = o.value("pipeline").toString();
    it.field = o.value("field").toString();
    it.format = o.value("format").toString();
    it.reset = o.value("reset").toString();
    it.imageFile = o.value("image").toString();
    // Without a font key the item keeps the default font.
    if (o.contains("font"))
        it.font = fontFrom(o.value("font").toObject());
    it.align = enumValue(o.value("align").toString(), kAligns, HAlign::Left, QStringLiteral("Alinhamento"));
    it.wordWrap = o.value("wordWrap").toBool();
    it.stretch = o.value("stretch").toBool();
    if (o.contains("color")) {
        it.color = QColor(o.value("color").toString());
        // A colour string that QColor cannot parse makes the whole template fail.
        if (!it.color.isValid())
            throw TemplateError(QStringLiteral("Cor inválida: \"%1\"").arg(o.value("color").toString()).toStdString());
    }
    it.lineWidth = o.value("lineWidth").toDouble(it.lineWidth);
    it.fill = o.value("fill").toBool();
    return it;
}

QJsonValue bandJson(const Band& b) {
    if (!b.present)
        return QJsonValue();
    QJsonArray items;
    for (const Item& it : b.items)
        items.append(itemJson(it));
    return QJsonObject{{"height", b.height}, {"items", items}};
}

Band bandFrom(const QJsonValue& v) {
    Band b;
    // A missing key or a null value reads as an absent band with no items; a present band needs an
    // object, even an empty one.
    if (!v.isObject())
        return b;
    const QJsonObject o = v.toObject();
    b.present = true;
    b.height = o.value("height").toDouble();
    // A height of zero is allowed; only negative heights fail.
    if (b.height < 0)
        throw TemplateError("Altura de banda negativa");
    for (const QJsonValue& i : o.value("items").toArray())
        b.items.push_back(itemFrom(i.toObject()));
    return b;
}

void putBand(QJsonObject& o, const char* key, const Band& b) {
    if (b.present)
        o[QLatin1String(key)] = bandJson(b);
}

QJsonObject sectionJson(const Section& s) {
    QJsonObject o{{"pipeline", s.pipeline}};
    putBand(o, "columnHeader", s.columnHeader);
    QJsonArray groups;
    for (const Group& g : s.groups) {
        QJsonObject go{{"name", g.name}, {"field", g.field}};
        putBand(go, "header", g.header);
        putBand(go, "footer", g.footer);
        if (g.newPage)
            go["newPage"] = true;
        groups.append(go);
    }
    if (!groups.isEmpty())
        o["groups"] = groups;
    putBand(o, "detail", s.detail);
    QJsonArray subs;
    for (const Section& sub : s.subsections)
        subs.append(sectionJson(sub));
    if (!subs.isEmpty())
        o["subsections"] = subs;
    return o;
}

Section sectionFrom(const QJsonObject& o, int depth) {
    // main is read at depth 0, so nine levels of sections are accepted and a tenth throws.
    if (depth > 8)
        throw TemplateError("Detalhes encaixados demais");
    Section s;
    s.pipeline = o.value("pipeline").toString();
    s.columnHeader = bandFrom(o.value("columnHeader"));
    for (const QJsonValue& gv : o.value("groups").toArray()) {
        const QJsonObject go = gv.toObject();
        Group g;
        g.name = go.value("name").toString();
        g.field = go.value("field").toString();
        if (g.field.isEmpty())
            throw TemplateError("Grupo sem campo");
        // An unnamed group is named after its field: a group on field VALOR is called VALOR.
        if (g.name.isEmpty())
            g.name = g.field;
        g.header = bandFrom(go.value("header"));
        g.footer = bandFrom(go.value("footer"));
        g.newPage = go.value("newPage").toBool();
        s.groups.push_back(std::move(g));
    }
    s.detail = bandFrom(o.value("detail"));
    for (const QJsonValue& sv : o.value("subsections").toArray())
        s.subsections.push_back(sectionFrom(sv.toObject(), depth + 1));
    return s;
}

// Order: column header, each group's header then footer, detail, then each subsection in the same
// way. The pointers stay valid only while these vectors are not resized.
void collect(Section& s, std::vector<Band*>& out) {
    out.push_back(&s.columnHeader);
    for (Group& g : s.groups) {
        out.push_back(&g.header);
        out.push_back(&g.footer);
    }
    out.push_back(&s.detail);
    for (Section& sub : s.subsections)
        collect(sub, out);
}

void pipelinesOf(const Section& s, QStringList& out) {
    // Each name once, in order of first appearance, depth first: a pipeline used by main and by a
    // subsection appears once.
    if (!s.pipeline.isEmpty() && !out.contains(s.pipeline))
        out << s.pipeline;
    for (const Section& sub : s.subsections)
        pipelinesOf(sub, out);
}

} // namespace

QString bandKindName(BandKind k) {
    // One name per BandKind, in the enum's order; the index is the enumerator's value.
    static const char* const names[] = {
        "Título",  "Cabeçalho", "Cabeçalho de colunas", "Cabeçalho de grupo", "Detalhe", "Rodapé de grupo",
        "Sumário", "Rodapé"};
    return QString::fromUtf8(names[int(k)]);
}

std::vector<Band*> Template::allBands() {
    // Page header and title come first, summary and page footer last, around the sections' bands.
    std::vector<Band*> out{&pageHeader, &title};
    collect(main, out);
    out.push_back(&summary);
    out.push_back(&pageFooter);
    return out;
}

QStringList Template::pipelines() const {
    QStringList out;
    pipelinesOf(main, out);
    return out;
}

QByteArray Template::toJson() const {
    // The format tag and version are what fromJson checks before reading anything else.
    QJsonObject o{{"format", "contas-pagar-report"}, {"version", formatVersion}};
    if (!name.isEmpty())
        o["name"] = name;
    QJsonObject p{{"width", page.width},
                  {"height", page.height},
                  {"orientation", page.landscape ? "landscape" : "portrait"},
                  {"margins", QJsonObject{{"left", page.marginLeft},
                                          {"top", page.marginTop},
                                          {"right", page.marginRight},
                                          {"bottom", page.marginBottom}}}};
    if (page.fullPage)
        p["fullPage"] = true;
    o["page"] = p;
    putBand(o, "title", title);
    putBand(o, "pageHeader", pageHeader);
    o["main"] = sectionJson(main);
    putBand(o, "summary", summary);
    putBand(o, "pageFooter", pageFooter);
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

Template Template::fromJson(const QByteArray& json, const QString& origin) {
    const QString where = origin.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(origin);
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &err);
    // Syntax errors carry Qt's message and the offset where parsing stopped.
    if (err.error != QJsonParseError::NoError)
        throw TemplateError(QStringLiteral("Modelo de relatório inválido%1: %2 na posição %3")
                                .arg(where, err.errorString())
                                .arg(err.offset)
                                .toStdString());
    const QJsonObject o = doc.object();
    // A JSON array yields an empty object, whose missing tag fails the same test as a wrong tag.
    if (!doc.isObject() || o.value("format").toString() != QLatin1String("contas-pagar-report"))
        throw TemplateError(
            QStringLiteral("O arquivo%1 não é um modelo de relatório deste programa.").arg(where).toStdString());
    const int version = o.value("version").toInt();
    // A missing version reads as 0 and fails, as does any version above formatVersion.
    if (version < 1 || version > formatVersion)
        throw TemplateError(QStringLiteral("Modelo de relatório%1 na versão %2, que este programa não lê.")
                                .arg(where)
                                .arg(version)
                                .toStdString());
    // Errors thrown inside get the standard prefix and the origin; the errors thrown above already
    // carry them.
    try {
        Template t;
        t.name = o.value("name").toString();
        const QJsonObject p = o.value("page").toObject();
        // Missing page values keep the PageSetup defaults, 210 by 297 mm with 10 mm margins, not
        // those of Report::initialTemplate.
        t.page.width = p.value("width").toDouble(t.page.width);
        t.page.height = p.value("height").toDouble(t.page.height);
        // Any orientation other than landscape, a missing one included, reads as portrait; width
        // and height are used as written either way.
        t.page.landscape = p.value("orientation").toString() == QLatin1String("landscape");
        const QJsonObject m = p.value("margins").toObject();
        t.page.marginLeft = m.value("left").toDouble(t.page.marginLeft);
        t.page.marginTop = m.value("top").toDouble(t.page.marginTop);
        t.page.marginRight = m.value("right").toDouble(t.page.marginRight);
        t.page.marginBottom = m.value("bottom").toDouble(t.page.marginBottom);
        t.page.fullPage = p.value("fullPage").toBool();
        // The designer edits pages up to 2000 mm: a larger one would be cut there on the next save.
        if (t.page.width < 20 || t.page.height < 20 || t.page.width > 2000 || t.page.height > 2000)
            throw TemplateError(QStringLiteral("Tamanho de página inválido: %1 × %2 mm (aceito de 20 a 2000 mm)")
                                    .arg(t.page.width)
                                    .arg(t.page.height)
                                    .toStdString());
        // Margins must leave room: on a 20 mm high page, 10 mm at the top and 10 mm at the bottom
        // already fail.
        if (t.page.marginTop + t.page.marginBottom >= t.page.height ||
            t.page.marginLeft + t.page.marginRight >= t.page.width)
            throw TemplateError("Margens maiores que a página");
        t.title = bandFrom(o.value("title"));
        t.pageHeader = bandFrom(o.value("pageHeader"));
        t.main = sectionFrom(o.value("main").toObject(), 0);
        t.summary = bandFrom(o.value("summary"));
        t.pageFooter = bandFrom(o.value("pageFooter"));
        return t;
    } catch (const TemplateError& e) {
        throw TemplateError(
            QStringLiteral("Modelo de relatório inválido%1: %2").arg(where, QString::fromUtf8(e.what())).toStdString());
    }
}

Template Template::load(const QString& path) {
    QFile f(path);
    // Checked apart from open so that a missing file gets its own message.
    if (!f.exists())
        throw TemplateError(QStringLiteral("Arquivo de relatório não encontrado: %1").arg(path).toStdString());
    if (!f.open(QIODevice::ReadOnly))
        throw TemplateError(QStringLiteral("Não foi possível ler %1: %2").arg(path, f.errorString()).toStdString());
    Template t = fromJson(f.readAll(), path);
    // A template without a name takes the file's name without its extension: vendas.rtm becomes
    // vendas.
    if (t.name.isEmpty())
        t.name = QFileInfo(path).completeBaseName();
    return t;
}

void Template::save(const QString& path) const {
    // Written aside and renamed, so a failed save never leaves half a template.
    QSaveFile f(path);
    // Open, write and commit are checked in that order; the first one to fail throws with the
    // file's error text.
    if (!f.open(QIODevice::WriteOnly) || f.write(toJson()) < 0 || !f.commit())
        throw TemplateError(QStringLiteral("Não foi possível gravar %1: %2").arg(path, f.errorString()).toStdString());
}

} // namespace report
