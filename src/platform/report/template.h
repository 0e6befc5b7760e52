#pragma once

#include <QColor>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

namespace report {

// A template that cannot be read: missing, unreadable or malformed file. The text says which file and why.
class TemplateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct FontSpec {
    QString family = QStringLiteral("Arial");
    double size = 10; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const FontSpec&) const = default;
};

enum class ItemKind { Text, Field, Expression, Line, Rect, Image };
enum class HAlign { Left, Center, Right };

// One thing printed in a band. Positions and sizes in millimetres from the band's top-left corner.
struct Item {
    ItemKind kind = ItemKind::Text;
    QString name;
    QRectF rect;
    QString text;     // static text, or the expression of an expression item
    QString pipeline; // field items (empty: the main pipeline); image items over a blob field
    QString field;
    QString format;    // display format: "#,##0.00", "dd/mm/yyyy"...
    QString reset;     // aggregates in the expression restart: "report" (default), "page", "group:<name>"
    QString imageFile; // image items: a picture file (relative to the template's folder)
    FontSpec font;
    HAlign align = HAlign::Left;
    bool wordWrap = false;
    bool stretch = false; // the band grows so that wrapped text shows whole
    QColor color = Qt::black;
    double lineWidth = 0.2; // mm, lines and rectangles
    bool fill = false;      // rectangles: filled with the colour
    bool operator==(const Item&) const = default;
};

enum class BandKind { Title, PageHeader, ColumnHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter };

struct Band {
    bool present = false;
    double height = 0; // mm
    std::vector<Item> items;
    bool operator==(const Band&) const = default;
};

struct Group {
    QString name;
    QString field; // of the section's pipeline
    Band header;
    Band footer;
    bool newPage = false; // every group after the first starts a page
    bool operator==(const Group&) const = default;
};

// The rows of one pipeline: its groups, its detail band and, under each row, the sections of linked pipelines.
struct Section {
    QString pipeline;
    Band columnHeader; // repeated at the top of every page while the section prints
    std::vector<Group> groups;
    Band detail;
    std::vector<Section> subsections;
    bool operator==(const Section&) const = default;
};

struct PageSetup {
    double width = 210; // mm, as the paper lies (landscape already swapped)
    double height = 297;
    bool landscape = false;
    double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;
    // Pre-printed forms: positions from the paper's corner, no printer margin in between.
    bool fullPage = false;
    bool operator==(const PageSetup&) const = default;
};

// A report template: page, page bands and the data sections. Stored as JSON ("<NOME>.rtm").
struct Template {
    static constexpr int formatVersion = 1;
    QString name;
    PageSetup page;
    Band title;
    Band pageHeader;
    Section main;
    Band summary;
    Band pageFooter;
    bool operator==(const Template&) const = default;

    // Every band, for tools that walk them (designer, checks).
    std::vector<Band*> allBands();
    // Pipelines the template reads from, in order of first use.
    QStringList pipelines() const;

    QByteArray toJson() const;
    // Throws TemplateError with the reason.
    static Template fromJson(const QByteArray& json, const QString& origin = {});
    static Template load(const QString& path);
    void save(const QString& path) const;
};

QString bandKindName(BandKind k);

} // namespace report
