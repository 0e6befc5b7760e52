/*
 * Runs a template against the caller's pipelines. Each output path works on a copy of the template
 * and names the main pipeline in it when a detail band is present but no pipeline is named. It
 * then builds a Layout that looks pipelines up by name and resolves files from the template's
 * folder. The stored template, and so any save, keeps the pipeline unnamed.
 */
#include "platform/report/report.h"

#include "platform/report/layout.h"
#include "platform/report/preview.h"
#include "platform/report/render.h"
#include "platform/ui/modal.h"

#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>

namespace report {

Report::Report(QObject* parent) : QObject(parent), template_(initialTemplate()) {}

Template Report::initialTemplate() {
    Template t;
    t.page.landscape = true;
    t.page.width = 280;
    t.page.height = 240;
    t.page.marginLeft = t.page.marginTop = t.page.marginRight = t.page.marginBottom = 6.35;
    return t;
}

Pipeline* Report::findPipeline(const QString& name) const {
    // Linear search; when two names differ only in case, the one added first wins.
    for (Pipeline* p : pipelines_)
        if (p->name().compare(name, Qt::CaseInsensitive) == 0)
            return p;
    return nullptr;
}

std::vector<Pipeline*> Report::offeredPipelines() const {
    std::vector<Pipeline*> out;
    // An unset isInternal hides nothing.
    for (Pipeline* p : pipelines_)
        if (!p->name().isEmpty() && !p->fieldNames().isEmpty() && !(isInternal && isInternal(*p)))
            out.push_back(p);
    return out;
}

void Report::loadFromFile() {
    // Until the file is read the template in memory is not that file's: nothing may be saved over it.
    loaded_ = false;
    // If load throws, the assignment does not happen: the old template stays and loaded_ stays
    // false.
    template_ = Template::load(templateFileName);
    loaded_ = true;
}

void Report::saveToFile() { template_.save(templateFileName); }

std::vector<Page> Report::layout() const {
    Template t = template_;
    if (t.main.pipeline.isEmpty() && mainPipeline && t.main.detail.present)
        t.main.pipeline = mainPipeline->name();
    Layout l(
        t, [this](const QString& n) { return findPipeline(n); }, QFileInfo(templateFileName).absolutePath());
    return l.pages();
}

PageStore Report::layoutStored() const {
    Template t = template_;
    if (t.main.pipeline.isEmpty() && mainPipeline && t.main.detail.present)
        t.main.pipeline = mainPipeline->name();
    Layout l(
        t, [this](const QString& n) { return findPipeline(n); }, QFileInfo(templateFileName).absolutePath());
    PageStore pages;
    l.run([&pages](Page&& p) { pages.add(p); });
    return pages;
}

int Report::printToPdf(const QString& file) const {
    Template t = template_;
    if (t.main.pipeline.isEmpty() && mainPipeline && t.main.detail.present)
        t.main.pipeline = mainPipeline->name();
    Layout l(
        t, [this](const QString& n) { return findPipeline(n); }, QFileInfo(templateFileName).absolutePath());
    return renderPdf(l, file, documentName);
}

void Report::print(QWidget* parent) {
    // Pages are laid out before the print dialog opens, even when the dialog is then cancelled.
    PageStore pages = layoutStored();
    // Any device type other than Printer, in any letter case, opens the preview.
    if (deviceType.compare(QStringLiteral("Printer"), Qt::CaseInsensitive) == 0) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(documentName);
        QPrintDialog dialog(&printer, parent);
        if (execModal(&dialog) != QDialog::Accepted)
            return;
        // With no offsetFor set, pages print with no offset.
        printPages(pages, printer, offsetFor ? offsetFor(printer.printerName()) : QPointF());
        return;
    }
    TFPreview preview(std::move(pages), documentName, parent);
    preview.offsetFor = offsetFor;
    execModal(&preview);
}

} // namespace report
