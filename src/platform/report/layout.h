#pragma once

#include "platform/report/page.h"
#include "platform/report/template.h"

#include <QDateTime>

#include <functional>

namespace report {

class Pipeline;

// Finds a pipeline by name (names compare without regard to case); nullptr when there is none.
using PipelineResolver = std::function<Pipeline*(const QString& name)>;

// Lays a template out over its pipelines into pages: pure placement, no painting. Pages are handed to the sink
// as each is complete, so a long report never holds more than one page. Every pipeline the template reads is
// opened before and closed after, also when something fails.
class Layout {
public:
    Layout(const Template& t, PipelineResolver pipelines, const QString& templateFolder = {});
    ~Layout();
    // Runs the report; returns the number of pages. With TotalPaginas in the template the rows are gone
    // through twice, the first time only to count the pages.
    int run(const std::function<void(Page&&)>& sink);
    // All pages in memory (preview).
    std::vector<Page> pages();
    // Fixed "now" for repeatable output (tests).
    void setNow(const QDateTime& now) { now_ = now; }

private:
    struct Run;
    const Template& t_;
    PipelineResolver pipelines_;
    QString folder_;
    QDateTime now_;
};

// Height in millimetres of text laid in the given width, measured as the output resolution sets it.
double measureTextHeight(const QString& text, const FontSpec& font, double widthMm, bool wordWrap);

} // namespace report
