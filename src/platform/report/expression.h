#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace report {

class Pipeline;

// What an expression sees while the report is laid out.
struct EvalContext {
    std::function<const Pipeline*(const QString& name)> pipeline; // empty name: the band's own pipeline
    int page = 1;
    int pageCount = 0; // 0 while unknown
    QDateTime now;
};

// A value with the text it shows when concatenated or printed without a format.
struct Value {
    QVariant v;
    QString text;
};

// The expressions of report items: literals ('text', 12.5), fields (PIPELINE.FIELD or FIELD), + - * / and
// parentheses, and the functions Pagina, TotalPaginas, Hoje, Agora, Formatar(mask, x), Maiusculas(x) and the
// totals Soma, Conta, Minimo, Maximo, Media (also Sum, Count, Min, Max, Avg). A total accumulates once for
// every row of the pipeline its argument reads (Conta() counts the band's own pipeline) and restarts as the
// item's reset scope says.
class Expression {
public:
    enum class Agg { Sum, Count, Min, Max, Avg };
    struct Aggregate {
        Agg fn;
        int arg = -1;     // node of the argument, -1 for Conta()
        QString pipeline; // whose rows feed it ("" for the band's own)
    };

    Expression() = default;
    // Throws TemplateError with the position of the fault.
    static Expression parse(const QString& text);

    Value evaluate(const EvalContext& ctx) const;
    bool usesPageCount() const { return usesPageCount_; }
    // Pipelines the expression names (PIPELINE.FIELD).
    QStringList pipelines() const;
    const std::vector<Aggregate>& aggregates() const { return aggs_; }
    // Adds the current row to aggregate i.
    void accumulate(size_t i, const EvalContext& ctx);
    void resetAggregates();

private:
    struct Node;
    struct AggState {
        double sum = 0;
        double min = 0, max = 0;
        long long count = 0;
    };
    int parseSum();
    int parseProduct();
    int parseUnary();
    int parsePrimary();
    int parseText(QChar quote);
    int parseNumber();
    int parseName();
    void parseArgs(Node& n, int p);
    void checkCall(Node& n, const QString& first, int start);
    Value eval(int node, const EvalContext& ctx) const;

    std::shared_ptr<std::vector<Node>> nodes_;
    int root_ = -1;
    std::vector<Aggregate> aggs_;
    std::vector<AggState> state_;
    bool usesPageCount_ = false;
    // parser state
    QString src_;
    int pos_ = 0;
};

// Text of a value with a display format (numbers and dates), or its own text without one.
QString formatValueText(const Value& v, const QString& format);

} // namespace report
