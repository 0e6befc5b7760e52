#pragma once

#include "platform/report/layout.h"
#include "platform/report/pagestore.h"

#include <QPointF>

class QPainter;
class QPrinter;

namespace report {

// Paints one laid-out page on any device: PDF, printer, preview image. The painter's origin is the paper's
// corner; offsetMm moves everything (a printer that feeds forms a little off).
void paintPage(QPainter& painter, const Page& page, QPointF offsetMm = {});

// Renders the report straight into a PDF file, one page at a time; returns the number of pages.
int renderPdf(Layout& layout, const QString& file, const QString& documentName = {});
// The same for pages already laid out.
void writePdf(const PageStore& pages, const QString& file, const QString& documentName = {});
// Prints pages already laid out on a printer set up by the caller (paper from the template's page).
void printPages(const PageStore& pages, QPrinter& printer, QPointF offsetMm = {});
// A page as a picture at the given resolution (preview, tests).
QImage renderPageImage(const Page& page, double dpi);

} // namespace report
