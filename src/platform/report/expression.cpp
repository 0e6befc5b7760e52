/*
 * Turns report expression text into a flat vector of nodes by recursive descent, then evaluates
 * that tree against the pipelines and page data of an EvalContext. Each node lists its operands as
 * indexes into the same vector, and a node's operands are always pushed before the node itself.
 * Each total found while parsing gets an Aggregate entry, and after parsing state_ gets one
 * AggState per total. accumulate adds a row to a total, eval reads the running value, and
 * resetAggregates sets every total back to zero. src_ and pos_ are only used while parsing; errors
 * are thrown as TemplateError with a 1-based position.
 */
#include "platform/report/expression.h"

#include "platform/db/field.h"
#include "platform/report/pipeline.h"
#include "platform/report/template.h"

#include <QLocale>

#include <cmath>

namespace report {

// One node of the parse tree. args are indexes into nodes_: two for Binary, one for Negate, and
// the call's arguments for Call.
struct Expression::Node {
    enum Kind { Literal, FieldRef, Call, Binary, Negate } kind = Literal;
    QVariant literal;
    QString pipeline, field; // FieldRef
    QString fn;              // Call (lower case)
    QChar op;                // Binary
    std::vector<int> args;
    int agg = -1; // Call of a total: index in aggs_
};

namespace {

// Adds 1 to pos so the message shows a 1-based column, then throws, so callers never continue past
// it.
[[noreturn]] void fail(const QString& src, int pos, const QString& why) {
    throw TemplateError(
        QStringLiteral("Expressão inválida \"%1\" na posição %2: %3").arg(src).arg(pos + 1).arg(why).toStdString());
}

// Only these numeric types count as numbers. Strings such as "12" do not, which makes + join them
// as text.
bool isNumber(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// Formats with an empty format, which gives the default text for a computed number.
QString numberText(double d) { return db::formatFloat(QString(), d); }

Value number(double d) { return {d, numberText(d)}; }

bool identStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool identChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// Portuguese and English spellings map to the same kind of total.
const struct {
    const char* name;
    Expression::Agg agg;
} kAggs[] = {{"soma", Expression::Agg::Sum},    {"sum", Expression::Agg::Sum},    {"conta", Expression::Agg::Count},
             {"count", Expression::Agg::Count}, {"minimo", Expression::Agg::Min}, {"min", Expression::Agg::Min},
             {"maximo", Expression::Agg::Max},  {"max", Expression::Agg::Max},    {"media", Expression::Agg::Avg},
             {"avg", Expression::Agg::Avg}};

// The known functions that are not totals. A name found in neither table is read as a field, or is
// an error if "(" follows it.
const char* const kPlainFns[] = {"pagina", "page", "totalpaginas", "pagecount", "hoje",       "today",
                                 "agora",  "now",  "formatar",     "format",    "maiusculas", "upper"};

} // namespace

// Returns the stored text when there is no format or the value is null. A date is formatted as a
// datetime at midnight, and any other type that is not a number keeps its text.
QString formatValueText(const Value& v, const QString& format) {
    if (format.isEmpty() || v.v.isNull())
        return v.text;
    if (isNumber(v.v))
        return db::formatFloat(format, v.v.toDouble());
    if (v.v.typeId() == QMetaType::QDate)
        return db::formatDateTime(format, QDateTime(v.v.toDate(), QTime(0, 0)));
    if (v.v.typeId() == QMetaType::QDateTime)
        return db::formatDateTime(format, v.v.toDateTime());
    return v.text;
}

Expression Expression::parse(const QString& text) {
    Expression e;
    e.nodes_ = std::make_shared<std::vector<Node>>();
    e.src_ = text;
    e.pos_ = 0;
    const auto skip = [&e] {
        while (e.pos_ < e.src_.size() && e.src_[e.pos_].isSpace())
            ++e.pos_;
    };
    skip();
    // Blank or all-space text becomes a single empty-string literal with no totals.
    if (e.pos_ >= e.src_.size()) {
        Node n;
        n.literal = QString();
        e.nodes_->push_back(n);
        e.root_ = 0;
        return e;
    }
    e.root_ = e.parseSum();
    skip();
    // Anything left after the whole expression is an error; for example "1 2" fails at position 3.
    if (e.pos_ < e.src_.size())
        fail(e.src_, e.pos_, QStringLiteral("sobra texto"));
    // Sized only here, so a parse that throws leaves no state.
    e.state_.resize(e.aggs_.size());
    e.src_.clear();
    return e;
}

// Left-associative loop: "10 - 3 - 2" builds (10 - 3) - 2 and evaluates to 5, not 9.
int Expression::parseSum() {
    int left = parseProduct();
    for (;;) {
        while (pos_ < src_.size() && src_[pos_].isSpace())
            ++pos_;
        if (pos_ >= src_.size() || (src_[pos_] != QLatin1Char('+') && src_[pos_] != QLatin1Char('-')))
            return left;
        Node n;
        n.kind = Node::Binary;
        n.op = src_[pos_++];
        n.args = {left, parseProduct()};
        nodes_->push_back(n);
        left = int(nodes_->size()) - 1;
    }
}

// Same loop as parseSum one level tighter, so "1 + 2 * 3" groups as 1 + (2 * 3).
int Expression::parseProduct() {
    int left = parseUnary();
    for (;;) {
        while (pos_ < src_.size() && src_[pos_].isSpace())
            ++pos_;
        if (pos_ >= src_.size() || (src_[pos_] != QLatin1Char('*') && src_[pos_] != QLatin1Char('/')))
            return left;
        Node n;
        n.kind = Node::Binary;
        n.op = src_[pos_++];
        n.args = {left, parseUnary()};
        nodes_->push_back(n);
        left = int(nodes_->size()) - 1;
    }
}

// Unary minus recurses, so "--2" is a Negate of a Negate. It binds tighter than * and /, so "-a *
// b" negates only a.
int Expression::parseUnary() {
    while (pos_ < src_.size() && src_[pos_].isSpace())
        ++pos_;
    if (pos_ < src_.size() && src_[pos_] == QLatin1Char('-')) {
        ++pos_;
        Node n;
        n.kind = Node::Negate;
        n.args = {parseUnary()};
        nodes_->push_back(n);
        return int(nodes_->size()) - 1;
    }
    return parsePrimary();
}

// A bracketed sum, a quoted text, a number, or a name, chosen by the first character after any
// spaces.
int Expression::parsePrimary() {
    while (pos_ < src_.size() && src_[pos_].isSpace())
        ++pos_;
    if (pos_ >= src_.size())
        fail(src_, pos_, QStringLiteral("falta um valor"));
    const QChar c = src_[pos_];
    if (c == QLatin1Char('(')) {
        ++pos_;
        const int inner = parseSum();
        while (pos_ < src_.size() && src_[pos_].isSpace())
            ++pos_;
        if (pos_ >= src_.size() || src_[pos_] != QLatin1Char(')'))
            fail(src_, pos_, QStringLiteral("falta \")\""));
        ++pos_;
        return inner;
    }
    if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
        return parseText(c);
    if (c.isDigit())
        return parseNumber();
    if (!identStart(c))
        fail(src_, pos_, QStringLiteral("caractere inesperado \"%1\"").arg(c));
    return parseName();
}

// Either quote character opens a text, and only the same character closes it. A doubled quote
// stands for one quote: 'it''s' gives it's. A text with no closing quote fails at its opening
// quote.
int Expression::parseText(QChar quote) {
    const QChar c = quote;
    Node n;
    const int start = pos_++;
    QString s;
    for (;;) {
        if (pos_ >= src_.size())
            fail(src_, start, QStringLiteral("texto sem fim"));
        if (src_[pos_] == c) {
            if (pos_ + 1 < src_.size() && src_[pos_ + 1] == c) {
                s += c;
                pos_ += 2;
                continue;
            }
            ++pos_;
            break;
        }
        s += src_[pos_++];
    }
    n.literal = s;
    nodes_->push_back(n);
    return int(nodes_->size()) - 1;
}

int Expression::parseNumber() {
    Node n;
    const int start = pos_;
    while (pos_ < src_.size() && (src_[pos_].isDigit() || src_[pos_] == QLatin1Char('.')))
        ++pos_;
    bool ok = false;
    const double d = src_.mid(start, pos_ - start).toDouble(&ok);
    if (!ok)
        fail(src_, start, QStringLiteral("número inválido"));
    n.literal = d;
    nodes_->push_back(n);
    return int(nodes_->size()) - 1;
}

// A field (PIPELINE.FIELD or FIELD) or a function call.
int Expression::parseName() {
    Node n;
    const int start = pos_;
    while (pos_ < src_.size() && identChar(src_[pos_]))
        ++pos_;
    QString first = src_.mid(start, pos_ - start);
    // The dot is checked before the function tables, so "pagina.x" is a field of a pipeline named
    // pagina.
    if (pos_ < src_.size() && src_[pos_] == QLatin1Char('.')) {
        ++pos_;
        const int fs = pos_;
        while (pos_ < src_.size() && identChar(src_[pos_]))
            ++pos_;
        if (fs == pos_)
            fail(src_, fs, QStringLiteral("falta o nome do campo"));
        n.kind = Node::FieldRef;
        n.pipeline = first;
        n.field = src_.mid(fs, pos_ - fs);
        nodes_->push_back(n);
        return int(nodes_->size()) - 1;
    }
    const QString lower = first.toLower();
    // Looks ahead past spaces without consuming them. A known function written without brackets,
    // such as "pagina", becomes a call with no arguments.
    int p = pos_;
    while (p < src_.size() && src_[p].isSpace())
        ++p;
    const bool call = p < src_.size() && src_[p] == QLatin1Char('(');
    bool known = false;
    for (const char* f : kPlainFns)
        known = known || lower == QLatin1String(f);
    // Each time a total's name appears it gets its own Aggregate, so "soma(x) + soma(x)" keeps two
    // separate running sums.
    int aggIndex = -1;
    for (const auto& a : kAggs)
        if (lower == QLatin1String(a.name)) {
            known = true;
            aggIndex = int(aggs_.size());
            aggs_.push_back({a.agg, -1, QString()});
        }
    // An unknown bare name becomes a field with an empty pipeline name.
    if (!known) {
        if (call)
            fail(src_, start, QStringLiteral("função desconhecida \"%1\"").arg(first));
        n.kind = Node::FieldRef;
        n.field = first;
        nodes_->push_back(n);
        return int(nodes_->size()) - 1;
    }
    n.kind = Node::Call;
    n.fn = lower;
    n.agg = aggIndex;
    // Records that the expression needs the page count.
    if (lower == QLatin1String("totalpaginas") || lower == QLatin1String("pagecount"))
        usesPageCount_ = true;
    if (call)
        parseArgs(n, p);
    checkCall(n, first, start);
    nodes_->push_back(n);
    return int(nodes_->size()) - 1;
}

// The arguments of a call whose "(" is at p.
void Expression::parseArgs(Node& n, int p) {
    // Arguments may be separated by "," or ";". An empty "()" leaves args empty.
    pos_ = p + 1;
    while (pos_ < src_.size() && src_[pos_].isSpace())
        ++pos_;
    if (pos_ < src_.size() && src_[pos_] == QLatin1Char(')')) {
        ++pos_;
        return;
    }
    for (;;) {
        n.args.push_back(parseSum());
        while (pos_ < src_.size() && src_[pos_].isSpace())
            ++pos_;
        if (pos_ < src_.size() && (src_[pos_] == QLatin1Char(',') || src_[pos_] == QLatin1Char(';'))) {
            ++pos_;
            continue;
        }
        if (pos_ < src_.size() && src_[pos_] == QLatin1Char(')')) {
            ++pos_;
            break;
        }
        fail(src_, pos_, QStringLiteral("falta \")\""));
    }
}

// The number of arguments each function takes; a total learns its argument and the pipeline that feeds it.
void Expression::checkCall(Node& n, const QString& first, int start) {
    // Checks the argument count: two for formatar, one for maiusculas and for every total except
    // an empty conta(), and none for the rest. An empty conta() keeps arg at -1 and counts rows.
    // For any other total, the pipeline is found by searching the argument depth-first with the
    // leftmost operand first: soma(V.preco * Q.qtd) is fed by V. If the argument reads no
    // pipeline-qualified field, the pipeline is left empty.
    const QString& lower = n.fn;
    const int aggIndex = n.agg;
    const auto need = [&](int k) {
        if (int(n.args.size()) != k)
            fail(src_, start, QStringLiteral("%1 pede %2 argumento(s)").arg(first).arg(k));
    };
    if (aggIndex >= 0) {
        Aggregate& a = aggs_[size_t(aggIndex)];
        if (a.fn == Agg::Count && n.args.empty()) {
        } else {
            need(1);
            a.arg = n.args[0];
            // The pipeline whose rows feed the total: the first field the argument reads.
            std::vector<int> todo{a.arg};
            while (!todo.empty()) {
                const Node& x = (*nodes_)[size_t(todo.back())];
                todo.pop_back();
                if (x.kind == Node::FieldRef) {
                    a.pipeline = x.pipeline;
                    break;
                }
                todo.insert(todo.end(), x.args.rbegin(), x.args.rend());
            }
        }
    } else if (lower == QLatin1String("formatar") || lower == QLatin1String("format")) {
        need(2);
    } else if (lower == QLatin1String("maiusculas") || lower == QLatin1String("upper")) {
        need(1);
    } else {
        need(0);
    }
}

// Lists each qualified pipeline once, ignoring case and keeping the first spelling. Bare fields
// add nothing.
QStringList Expression::pipelines() const {
    QStringList out;
    if (nodes_)
        for (const Node& n : *nodes_)
            if (n.kind == Node::FieldRef && !n.pipeline.isEmpty() && !out.contains(n.pipeline, Qt::CaseInsensitive))
                out << n.pipeline;
    return out;
}

// root_ below 0 means no expression was parsed, so the result is an empty Value.
Value Expression::evaluate(const EvalContext& ctx) const {
    if (root_ < 0)
        return {};
    return eval(root_, ctx);
}

Value Expression::eval(int index, const EvalContext& ctx) const {
    const Node& n = (*nodes_)[size_t(index)];
    switch (n.kind) {
    case Node::Literal:
        return {n.literal, isNumber(n.literal) ? numberText(n.literal.toDouble()) : n.literal.toString()};
    case Node::FieldRef: {
        // A missing lookup callback or an unknown pipeline gives an empty value instead of
        // failing.
        const Pipeline* p = ctx.pipeline ? ctx.pipeline(n.pipeline) : nullptr;
        if (!p)
            return {};
        return {p->value(n.field), p->text(n.field, QString())};
    }
    case Node::Negate: {
        const Value a = eval(n.args[0], ctx);
        return number(-a.v.toDouble());
    }
    case Node::Binary: {
        const Value a = eval(n.args[0], ctx);
        const Value b = eval(n.args[1], ctx);
        const bool na = isNumber(a.v) || a.v.isNull(), nb = isNumber(b.v) || b.v.isNull();
        if (n.op == QLatin1Char('+') && !(na && nb && (isNumber(a.v) || isNumber(b.v))))
            return {a.text + b.text, a.text + b.text};
        const double x = a.v.toDouble(), y = b.v.toDouble();
        if (n.op == QLatin1Char('+'))
            return number(x + y);
        if (n.op == QLatin1Char('-'))
            return number(x - y);
        if (n.op == QLatin1Char('*'))
            return number(x * y);
        // Dividing by zero gives a null value with empty text.
        if (y == 0)
            return {QVariant(), QString()};
        return number(x / y);
    }
    case Node::Call:
        break;
    }
    // A total returns its running state. Min, max and average are null until at least one value
    // has been added.
    if (n.agg >= 0) {
        const AggState& s = state_[size_t(n.agg)];
        switch (aggs_[size_t(n.agg)].fn) {
        case Agg::Sum:
            return number(s.sum);
        case Agg::Count:
            return {double(s.count), QString::number(s.count)};
        case Agg::Min:
            return s.count ? number(s.min) : Value{};
        case Agg::Max:
            return s.count ? number(s.max) : Value{};
        case Agg::Avg:
            return s.count ? number(s.sum / double(s.count)) : Value{};
        }
    }
    const QString& f = n.fn;
    if (f == QLatin1String("pagina") || f == QLatin1String("page"))
        return {ctx.page, QString::number(ctx.page)};
    if (f == QLatin1String("totalpaginas") || f == QLatin1String("pagecount"))
        return {ctx.pageCount, ctx.pageCount > 0 ? QString::number(ctx.pageCount) : QString()};
    if (f == QLatin1String("hoje") || f == QLatin1String("today"))
        return {ctx.now.date(), ctx.now.date().toString(QStringLiteral("dd/MM/yyyy"))};
    if (f == QLatin1String("agora") || f == QLatin1String("now"))
        return {ctx.now, ctx.now.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))};
    if (f == QLatin1String("formatar") || f == QLatin1String("format")) {
        const Value mask = eval(n.args[0], ctx);
        const Value v = eval(n.args[1], ctx);
        const QString t = formatValueText(v, mask.text);
        return {t, t};
    }
    // After the earlier branches, only maiusculas/upper remains, and checkCall has already ensured
    // it has one argument.
    const Value v = eval(n.args[0], ctx); // maiusculas
    return {v.text.toUpper(), v.text.toUpper()};
}

// Adds the current row to total i. Null values are skipped and not counted, so the values 4, null
// and 8 give count 2, sum 12, average 6, min 4 and max 8.
void Expression::accumulate(size_t i, const EvalContext& ctx) {
    const Aggregate& a = aggs_[i];
    AggState& s = state_[i];
    if (a.arg < 0) {
        ++s.count;
        return;
    }
    const Value v = eval(a.arg, ctx);
    if (v.v.isNull())
        return;
    const double d = v.v.toDouble();
    if (s.count == 0 || d < s.min)
        s.min = d;
    if (s.count == 0 || d > s.max)
        s.max = d;
    s.sum += d;
    ++s.count;
}

// Zeroes every total, for example before a new group starts.
void Expression::resetAggregates() {
    for (AggState& s : state_)
        s = AggState();
}

} // namespace report
