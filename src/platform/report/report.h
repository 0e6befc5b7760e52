#pragma once

#include "platform/report/page.h"
#include "platform/report/pipeline.h"
#include "platform/report/template.h"

#include <QObject>
#include <QPointF>

#include <functional>
#include <vector>

class QWidget;

namespace report {

// A report as a program drives it: the pipelines it may read, the template file it loads, where it prints
// and under which document name. Before a template is loaded the page is landscape, 280 by 240 mm, with
// margins of 6.35 mm.
class Report : public QObject {
    Q_OBJECT
public:
    explicit Report(QObject* parent = nullptr);

    // Pipelines are the caller's; the first one is the main pipeline unless a template names another.
    void addPipeline(Pipeline* p) { pipelines_.push_back(p); }
    const std::vector<Pipeline*>& pipelineList() const { return pipelines_; }
    // By name, without regard to case; nullptr when none has it.
    Pipeline* findPipeline(const QString& name) const;
    // The caller's own pipelines that hold nothing a template could use (a slot no screen filled); the
    // designer does not offer them.
    std::function<bool(const Pipeline&)> isInternal;
    // What the designer offers: pipelines with a name and fields that are not internal, in order.
    std::vector<Pipeline*> offeredPipelines() const;
    Pipeline* mainPipeline = nullptr;

    QString templateFileName;
    // Loads templateFileName; throws TemplateError (a missing file included) and keeps the previous template,
    // which is then no longer loaded().
    void loadFromFile();
    // Whether the template in memory was read from templateFileName.
    bool loaded() const { return loaded_; }
    Template& templ() { return template_; }
    const Template& templ() const { return template_; }
    void setTemplate(const Template& t) { template_ = t; }
    // Writes the loaded template back to its file.
    void saveToFile();

    QString deviceType = QStringLiteral("Screen"); // "Screen" (preview) or "Printer"
    QString documentName;
    // Offset in millimetres of a printer, by its name (a printer that feeds pre-printed forms a little off).
    std::function<QPointF(const QString& printerName)> offsetFor;

    // Lays the report out into pages.
    std::vector<Page> layout() const;
    // Runs the report on its device: the preview window, or the print dialog and the printer.
    void print(QWidget* parent = nullptr);
    // Writes a PDF without any window; returns the number of pages.
    int printToPdf(const QString& file) const;

    static Template initialTemplate();

private:
    std::vector<Pipeline*> pipelines_;
    Template template_;
    bool loaded_ = false;
};

} // namespace report
