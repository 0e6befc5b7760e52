/*
 * Lays a report template out into pages and hands each finished page to a sink. Layout::run opens
 * every pipeline the template reads, then runs a Run pass; when an expression prints the page
 * count, a counting pass runs first and its page total feeds the real pass. A Run compiles every
 * band's items, walks the main section and its subsections row by row, places group headers,
 * details and footers, breaks pages above the page footer and feeds totals as rows are placed. The
 * overrides map redirects pipeline lookups to gathered rows, or to a snapshot of a group's last
 * row while its footers print.
 */
#include "platform/report/layout.h"

#include "platform/report/expression.h"
#include "platform/report/pipeline.h"

#include <QDir>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>

#include <algorithm>
#include <map>
#include <memory>

namespace report {

namespace {

// Text is measured at the resolution of the PDF and printer output.
constexpr double kMeasureDpi = 1200;

// A size of zero or less falls back to 10 points.
QFont qfont(const FontSpec& f) {
    QFont q(f.family);
    q.setPointSizeF(f.size > 0 ? f.size : 10);
    q.setBold(f.bold);
    q.setItalic(f.italic);
    q.setUnderline(f.underline);
    return q;
}

// The values of one row kept aside: group footers print the fields of the group's last row.
class SnapshotPipeline : public Pipeline {
public:
    // Copies the current row's values and unformatted texts under upper-case names, so lookups
    // ignore case and keep working after the source moves on.
    explicit SnapshotPipeline(const Pipeline& from) : Pipeline(from.name()) {
        for (const QString& f : from.fieldNames())
            values_.emplace(f.toUpper(), std::make_pair(from.value(f), from.text(f, QString())));
    }
    // A snapshot is a single fixed row: moving does nothing and it never reports end or empty.
    void first() override {}
    void next() override {}
    bool eof() const override { return false; }
    bool isEmpty() const override { return false; }
    QStringList fieldNames() const override {
        QStringList out;
        for (const auto& [k, v] : values_)
            out << k;
        return out;
    }
    QVariant value(const QString& f) const override {
        const auto it = values_.find(f.toUpper());
        return it == values_.end() ? QVariant() : it->second.first;
    }
    // Without a format it returns the text captured at copy time; with one it defers to the base
    // class formatting.
    QString text(const QString& f, const QString& format) const override {
        const auto it = values_.find(f.toUpper());
        if (it == values_.end())
            return {};
        return format.isEmpty() ? it->second.second : Pipeline::text(f, format);
    }

private:
    // Being a std::map, fieldNames comes out in sorted upper-case order, not in source order.
    std::map<QString, std::pair<QVariant, QString>> values_;
};

} // namespace

// A 1x1 image with the measuring resolution serves as the device for every call; the height limit
// is effectively unbounded, the width is at least one dot, and empty text is measured as a space
// so an empty line still has a line's height.
double measureTextHeight(const QString& text, const FontSpec& font, double widthMm, bool wordWrap) {
    static QImage device = [] {
        QImage img(1, 1, QImage::Format_ARGB32);
        img.setDotsPerMeterX(int(kMeasureDpi / 0.0254));
        img.setDotsPerMeterY(int(kMeasureDpi / 0.0254));
        return img;
    }();
    // About 47.24 dots per millimetre, so a 50 mm wide item is measured in a box about 2362 dots
    // wide.
    const double dpmm = kMeasureDpi / 25.4;
    QFontMetricsF fm(qfont(font), &device);
    const QRectF r = fm.boundingRect(QRectF(0, 0, std::max(1.0, widthMm * dpmm), 1e7),
                                     wordWrap ? int(Qt::TextWordWrap) : 0, text.isEmpty() ? QStringLiteral(" ") : text);
    return r.height() / dpmm;
}

// Lists text items one per line as "left top text" with one decimal, for comparing layouts as
// plain text.
QString Page::textDump() const {
    std::vector<const PageItem*> texts;
    for (const PageItem& i : items)
        if (i.kind == ItemKind::Text)
            texts.push_back(&i);
    // Tops closer than 0.01 mm count as one line and are ordered by their left edge.
    std::stable_sort(texts.begin(), texts.end(), [](const PageItem* a, const PageItem* b) {
        if (std::abs(a->rect.top() - b->rect.top()) > 0.01)
            return a->rect.top() < b->rect.top();
        return a->rect.left() < b->rect.left();
    });
    QString out;
    for (const PageItem* i : texts)
        out += QStringLiteral("%1 %2 %3\n").arg(i->rect.left(), 0, 'f', 1).arg(i->rect.top(), 0, 'f', 1).arg(i->text);
    return out;
}

// ---- one pass over the data

struct Layout::Run {
    // Held through unique_ptr so the pointers kept in totals stay valid while the lists grow.
    struct Compiled {
        const Item* item;
        Expression expr;
        QString home; // the pipeline of the band's section (main for page bands)
    };
    // One aggregate of one compiled item; feed is stored in upper case so feedTotals compares it
    // directly.
    struct Total {
        Compiled* compiled;
        size_t agg;
        QString feed; // pipeline whose rows feed it
    };

    const Template& t;
    PipelineResolver resolve;
    QString folder;
    QDateTime now;
    // Set before go; the counting pass points it at a function that only counts pages.
    const std::function<void(Page&&)>* sink = nullptr;
    int pageCount = 0;

    std::map<const Band*, std::vector<std::unique_ptr<Compiled>>> bands;
    std::vector<Total> totals;
    QHash<QString, QImage> images;
    // Checked by find before the resolver, so gathered rows or a footer snapshot stand in for the
    // real pipeline.
    std::map<QString, const Pipeline*> overrides; // upper-case name -> snapshot while footers print

    Page page;
    bool pageOpen = false;
    // Page breaks are only taken when this is set, so a band too tall for any page lands on a
    // fresh page instead of forcing break after break.
    bool bodyOnPage = false; // anything besides the page header
    double y = 0;
    std::vector<std::pair<const Band*, QString>> columnHeaders; // of the sections printing now

    Run(const Template& tt, PipelineResolver r, QString f, QDateTime n)
        : t(tt), resolve(std::move(r)), folder(std::move(f)), now(std::move(n)) {}

    double left() const { return t.page.fullPage ? 0 : t.page.marginLeft; }
    double top() const { return t.page.fullPage ? 0 : t.page.marginTop; }
    double bottom() const { return t.page.height - (t.page.fullPage ? 0 : t.page.marginBottom); }
    // The lowest y a body band may reach: the bottom margin, less the page footer when there is
    // one.
    double limit() const { return bottom() - (t.pageFooter.present ? t.pageFooter.height : 0); }

    // An empty name means the band's own pipeline; overrides win over the resolver.
    const Pipeline* find(const QString& name, const QString& home) const {
        const QString n = name.isEmpty() ? home : name;
        const auto it = overrides.find(n.toUpper());
        if (it != overrides.end())
            return it->second;
        return resolve(n);
    }

    // Page number and page count are copied now, so a context must be built after the page it
    // describes is open.
    EvalContext context(const QString& home) const {
        EvalContext c;
        c.pipeline = [this, home](const QString& n) { return find(n, home); };
        c.page = page.number;
        c.pageCount = pageCount;
        c.now = now;
        return c;
    }

    // Parse errors throw here, before any page is made; each aggregate becomes a Total fed by the
    // pipeline it names, or by the band's own.
    void compile(const Band& b, const QString& home) {
        auto& list = bands[&b];
        for (const Item& it : b.items) {
            auto c = std::make_unique<Compiled>();
            c->item = &it;
            c->home = home;
            if (it.kind == ItemKind::Expression) {
                c->expr = Expression::parse(it.text);
                for (size_t i = 0; i < c->expr.aggregates().size(); ++i) {
                    const QString p = c->expr.aggregates()[i].pipeline;
                    totals.push_back({c.get(), i, (p.isEmpty() ? home : p).toUpper()});
                }
            }
            list.push_back(std::move(c));
        }
    }

    void compileSection(const Section& s) {
        compile(s.columnHeader, s.pipeline);
        for (const Group& g : s.groups) {
            compile(g.header, s.pipeline);
            compile(g.footer, s.pipeline);
        }
        compile(s.detail, s.pipeline);
        for (const Section& sub : s.subsections)
            compileSection(sub);
    }

    // An empty reset scope means "report", which is never passed here, so such totals run for the
    // whole pass; the scopes used are "page" and "group:" plus the group name, compared ignoring
    // case.
    void resetTotals(const QString& scope) {
        for (Total& tt : totals) {
            QString r = tt.compiled->item->reset.trimmed().toLower();
            if (r.isEmpty())
                r = QStringLiteral("report");
            if (r == scope.toLower())
                tt.compiled->expr.resetAggregates();
        }
    }

    // Evaluates arguments in the item's own context, so a field without a pipeline reads the
    // band's pipeline.
    void feedTotals(const QString& pipeline) {
        const QString p = pipeline.toUpper();
        for (Total& tt : totals)
            if (tt.feed == p)
                tt.compiled->expr.accumulate(tt.agg, context(tt.compiled->home));
    }

    // An image field is decoded from the value's bytes on every call; an image file is resolved
    // against the template folder and cached by path, including a file that fails to load.
    QImage image(const Compiled& c) {
        const Item& it = *c.item;
        if (!it.field.isEmpty()) {
            const Pipeline* p = find(it.pipeline, c.home);
            const QVariant v = p ? p->value(it.field) : QVariant();
            return QImage::fromData(v.toByteArray());
        }
        if (it.imageFile.isEmpty())
            return {};
        const QString path = QDir(folder).filePath(it.imageFile);
        auto found = images.find(path);
        if (found == images.end())
            found = images.insert(path, QImage(path));
        return *found;
    }

    QString textOf(Compiled& c) {
        const Item& it = *c.item;
        switch (it.kind) {
        case ItemKind::Text:
            return it.text;
        case ItemKind::Field: {
            const Pipeline* p = find(it.pipeline, c.home);
            return p ? p->text(it.field, it.format) : QString();
        }
        case ItemKind::Expression:
            return formatValueText(c.expr.evaluate(context(c.home)), it.format);
        default:
            return {};
        }
    }

    PageItem pageItem(Compiled& c) {
        const Item& it = *c.item;
        PageItem p;
        // Fields and expressions reach the page as text already resolved.
        p.kind = it.kind == ItemKind::Field || it.kind == ItemKind::Expression ? ItemKind::Text : it.kind;
        p.rect = it.rect;
        p.font = it.font;
        p.align = it.align;
        p.wordWrap = it.wordWrap;
        p.color = it.color;
        p.lineWidth = it.lineWidth;
        p.fill = it.fill;
        if (p.kind == ItemKind::Text)
            p.text = textOf(c);
        else if (p.kind == ItemKind::Image)
            p.image = image(c);
        return p;
    }

    // The band's items and its height, stretched by wrapped text that asks for it.
    double build(const Band& b, std::vector<PageItem>& out) {
        out.clear();
        double height = b.height;
        for (auto& c : bands[&b]) {
            PageItem p = pageItem(*c);
            if (p.kind == ItemKind::Text && c->item->stretch && c->item->wordWrap) {
                const double h = measureTextHeight(p.text, p.font, p.rect.width(), true);
                if (h > p.rect.height())
                    p.rect.setHeight(h);
                height = std::max(height, p.rect.bottom());
            }
            out.push_back(std::move(p));
        }
        return height;
    }

    // Tells place whether the band must be built to know its height.
    static bool stretches(const Band& b) {
        for (const Item& it : b.items)
            if (it.stretch && it.wordWrap)
                return true;
        return false;
    }

    // Places a band at the cursor, starting a page first when it does not fit (a band taller than a whole
    // page goes on a page of its own, cut at the bottom). The row's totals are fed once its page is known, so
    // a page's totals hold the rows printed on it.
    void place(const Band& b, const QString& feed = {}) {
        // An absent band prints nothing but still feeds totals, so hidden detail rows are counted.
        if (!b.present) {
            if (!feed.isEmpty())
                feedTotals(feed);
            return;
        }
        std::vector<PageItem> out;
        // A first build measures the band to decide the break; it is built again below once the
        // page is settled.
        double height = stretches(b) ? build(b, out) : b.height;
        // The 1e-6 margin keeps a band that exactly fills the space on the page.
        if (pageOpen && bodyOnPage && y + height > limit() + 1e-6)
            newPage();
        if (!pageOpen)
            openPage();
        // Fed after any break, so page totals hold the rows printed on this page, and before the
        // build, so the band shows totals that include its own row.
        if (!feed.isEmpty())
            feedTotals(feed);
        height = build(b, out); // page numbers, totals and text as they stand now
        for (PageItem& p : out) {
            p.rect.translate(left(), y);
            page.items.push_back(std::move(p));
        }
        y += height;
        bodyOnPage = true;
    }

    // Numbers pages in order of opening; pageNumber ends as the page count of the pass.
    void openPage() {
        page = Page();
        page.number = pageNumber + 1;
        ++pageNumber;
        page.width = t.page.width;
        page.height = t.page.height;
        pageOpen = true;
        bodyOnPage = false;
        y = top();
        if (t.pageHeader.present) {
            // The page header and repeated column headers are placed without stretching at their
            // fixed heights.
            placeFixed(t.pageHeader, y);
            y += t.pageHeader.height;
        }
        // Column headers of the sections still printing repeat on the new page.
        for (const auto& h : columnHeaders) {
            placeFixed(*h.first, y);
            y += h.first->height;
        }
    }

    // Places a band at a fixed height without page-break checks (page header and footer).
    void placeFixed(const Band& b, double at) {
        for (auto& c : bands[&b]) {
            PageItem p = pageItem(*c);
            p.rect.translate(left(), at);
            page.items.push_back(std::move(p));
        }
    }

    // The footer is placed before page totals are reset, so it shows the totals of this page.
    void closePage() {
        if (!pageOpen)
            return;
        if (t.pageFooter.present)
            placeFixed(t.pageFooter, bottom() - t.pageFooter.height);
        pageOpen = false;
        (*sink)(std::move(page));
        // Leaves page empty again after it was moved into the sink.
        page = Page();
        resetTotals(QStringLiteral("page"));
    }

    void newPage() {
        closePage();
        openPage();
    }

    // A grouped section whose rows come in another order (a list sorted by due date printed by supplier) would
    // print a group several times, each with a partial total: its rows are gathered, every group where it first
    // appears, in the order they came. A section with subsections keeps its source, which they follow.
    std::vector<std::unique_ptr<SnapshotPipeline>> gathered(Pipeline* p, const Section& s) {
        // Reading every row into snapshots uses up the source. The group key is the list of group
        // field values and a row's rank is where its key first appeared: suppliers B, A, B, C rank
        // 0, 1, 0, 2, and the stable sort prints rows 0, 2, 1, 3.
        std::vector<std::unique_ptr<SnapshotPipeline>> rows;
        for (p->first(); !p->eof(); p->next())
            rows.push_back(std::make_unique<SnapshotPipeline>(*p));
        std::vector<QVariantList> firstSeen;
        std::vector<size_t> rank(rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            QVariantList key;
            for (const Group& g : s.groups)
                key << rows[i]->value(g.field);
            auto it = std::find(firstSeen.begin(), firstSeen.end(), key);
            rank[i] = size_t(it - firstSeen.begin());
            if (it == firstSeen.end())
                firstSeen.push_back(key);
        }
        std::vector<size_t> order(rows.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return rank[a] < rank[b]; });
        std::vector<std::unique_ptr<SnapshotPipeline>> out;
        out.reserve(rows.size());
        for (size_t i : order)
            out.push_back(std::move(rows[i]));
        return out;
    }

    // Rows read one by one, either from the source itself or from a gathered copy.
    class Rows : public Pipeline {
    public:
        // Field names come from the source; values come from the gathered rows; past the end every
        // value is empty.
        Rows(Pipeline* source, std::vector<std::unique_ptr<SnapshotPipeline>> rows)
            : Pipeline(source->name()), source_(source), rows_(std::move(rows)) {}
        void first() override { at_ = 0; }
        void next() override { ++at_; }
        bool eof() const override { return at_ >= rows_.size(); }
        bool isEmpty() const override { return rows_.empty(); }
        QStringList fieldNames() const override { return source_->fieldNames(); }
        QVariant value(const QString& f) const override { return eof() ? QVariant() : rows_[at_]->value(f); }
        QString text(const QString& f, const QString& format) const override {
            return eof() ? QString() : rows_[at_]->text(f, format);
        }

    private:
        Pipeline* source_;
        std::vector<std::unique_ptr<SnapshotPipeline>> rows_;
        size_t at_ = 0;
    };

    // Height of a band as it stands, for keeping a group heading with its first row.
    double heightOf(const Band& b) {
        if (!b.present)
            return 0;
        std::vector<PageItem> out;
        return stretches(b) ? build(b, out) : b.height;
    }

    // A section whose pipeline cannot be resolved stops the whole layout with a TemplateError.
    void runSection(const Section& s) {
        Pipeline* p = resolve(s.pipeline);
        if (!p)
            throw TemplateError(
                QStringLiteral("O relatório usa a tabela \"%1\", que não existe.").arg(s.pipeline).toStdString());
        std::unique_ptr<Rows> reunidas;
        // Gathering happens only for grouped sections without subsections; the override makes
        // every item reading this pipeline see the gathered order.
        if (!s.groups.empty() && s.subsections.empty()) {
            reunidas = std::make_unique<Rows>(p, gathered(p, s));
            overrides[s.pipeline.toUpper()] = reunidas.get();
            p = reunidas.get();
        }
        // Removes the override on any exit, exceptions included, and only when one was installed.
        struct Restore {
            std::map<QString, const Pipeline*>& o;
            QString key;
            bool on;
            ~Restore() {
                if (on)
                    o.erase(key);
            }
        } restore{overrides, s.pipeline.toUpper(), bool(reunidas)};
        p->first();
        // Placed once here and recorded so openPage repeats it on every later page until the
        // section ends.
        if (s.columnHeader.present) {
            place(s.columnHeader);
            columnHeaders.emplace_back(&s.columnHeader, s.pipeline);
        }
        std::vector<QVariant> groupValues(s.groups.size());
        bool started = false;
        std::unique_ptr<SnapshotPipeline> last;
        // Prints footers from the innermost group out to group from, with the previous row's
        // snapshot as the pipeline so footers show the group's last row, and restarts each group's
        // totals after its footer.
        const auto footers = [&](size_t from) {
            if (last)
                overrides[s.pipeline.toUpper()] = last.get();
            for (size_t j = s.groups.size(); j-- > from;) {
                place(s.groups[j].footer);
                resetTotals(QStringLiteral("group:") + s.groups[j].name);
            }
            if (reunidas)
                overrides[s.pipeline.toUpper()] = reunidas.get();
            else
                overrides.erase(s.pipeline.toUpper());
        };
        // level is the first group whose value changed; it equals the group count when none
        // changed, so no footer prints and no header opens. The first row starts at 0 and opens
        // every header.
        while (!p->eof()) {
            size_t level = 0;
            if (started) {
                level = s.groups.size();
                for (size_t j = 0; j < s.groups.size(); ++j)
                    if (p->value(s.groups[j].field) != groupValues[j]) {
                        level = j;
                        break;
                    }
                footers(level);
            }
            // The headings that open here and the first row go on one page: a heading never stands alone at
            // the foot of a page.
            if (level < s.groups.size() && pageOpen && bodyOnPage) {
                double junto = heightOf(s.detail);
                for (size_t j = level; j < s.groups.size(); ++j)
                    junto += heightOf(s.groups[j].header);
                if (y + junto > limit() + 1e-6 && junto <= limit() - top())
                    newPage();
            }
            for (size_t j = level; j < s.groups.size(); ++j) {
                groupValues[j] = p->value(s.groups[j].field);
                // A group that asks for a new page takes it only once something has printed, so
                // the first page is never left blank.
                if (s.groups[j].newPage && started && bodyOnPage)
                    newPage();
                place(s.groups[j].header);
            }
            started = true;
            // The detail feeds the totals of this section's pipeline.
            place(s.detail, s.pipeline);
            // Subsections run once for each detail row, right after it.
            for (const Section& sub : s.subsections)
                runSection(sub);
            if (!s.groups.empty())
                last = std::make_unique<SnapshotPipeline>(*p);
            p->next();
        }
        // A section without rows prints no group footers.
        if (started)
            footers(0);
        if (s.columnHeader.present)
            columnHeaders.pop_back();
    }

    int pageNumber = 0;

    // All bands are compiled before the first page opens; the title goes on the first page and the
    // summary after the main section, and the main section runs only when it names a pipeline.
    void go() {
        compile(t.pageHeader, t.main.pipeline);
        compile(t.title, t.main.pipeline);
        compileSection(t.main);
        compile(t.summary, t.main.pipeline);
        compile(t.pageFooter, t.main.pipeline);
        openPage();
        place(t.title);
        if (!t.main.pipeline.isEmpty())
            runSection(t.main);
        place(t.summary);
        closePage();
    }
};

// The time is taken once, so both passes show the same date and time.
Layout::Layout(const Template& t, PipelineResolver pipelines, const QString& templateFolder)
    : t_(t), pipelines_(std::move(pipelines)), folder_(templateFolder), now_(QDateTime::currentDateTime()) {}

Layout::~Layout() = default;

// Collects pipeline names from the sections, from items' own pipelines and from the pipelines
// their expressions name, ignoring case; a pipeline reached through several names is opened only
// once.
int Layout::run(const std::function<void(Page&&)>& sink) {
    // Every pipeline the template reads, opened once and closed at the end whatever happens.
    std::vector<Pipeline*> opened;
    // Closes in reverse order of opening when run returns or throws.
    struct Closer {
        std::vector<Pipeline*>& list;
        ~Closer() {
            for (auto it = list.rbegin(); it != list.rend(); ++it)
                (*it)->close();
        }
    } closer{opened};
    const QStringList sections = t_.pipelines();
    QStringList names = sections;
    Template copy = t_;
    for (Band* b : copy.allBands())
        for (const Item& it : b->items) {
            QStringList used;
            if (!it.pipeline.isEmpty())
                used << it.pipeline;
            if (it.kind == ItemKind::Expression)
                used << Expression::parse(it.text).pipelines();
            for (const QString& n : used)
                if (!names.contains(n, Qt::CaseInsensitive))
                    names << n;
        }
    for (const QString& name : names) {
        // Unresolved names are skipped here; a section whose pipeline is missing throws later in
        // runSection.
        Pipeline* p = pipelines_(name);
        if (p && std::find(opened.begin(), opened.end(), p) == opened.end()) {
            p->open();
            // A pipeline read only by items (company, text lines) shows its first row.
            if (!sections.contains(name, Qt::CaseInsensitive))
                p->first();
            opened.push_back(p);
        }
    }
    // Only a template that prints the page count needs the counting pass.
    bool countFirst = false;
    {
        for (Band* b : copy.allBands())
            for (const Item& it : b->items)
                if (it.kind == ItemKind::Expression && Expression::parse(it.text).usesPageCount())
                    countFirst = true;
    }
    int total = 0;
    // The counting pass lays out everything with page count 0 and only counts the pages; the real
    // pass then prints that count.
    if (countFirst) {
        Run counting(t_, pipelines_, folder_, now_);
        const std::function<void(Page &&)> count = [&total](Page&&) { ++total; };
        counting.sink = &count;
        counting.go();
    }
    Run r(t_, pipelines_, folder_, now_);
    r.pageCount = total;
    r.sink = &sink;
    r.go();
    // The number of pages the real pass opened.
    return r.pageNumber;
}

// Collects every page of one run in order.
std::vector<Page> Layout::pages() {
    std::vector<Page> out;
    run([&out](Page&& p) { out.push_back(std::move(p)); });
    return out;
}

} // namespace report
