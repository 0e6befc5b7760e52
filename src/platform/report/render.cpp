/*
 * Draws laid-out pages on Qt paint devices and uses the same painting for PDF files, printers and
 * images. Millimetre rectangles become device units through each device's logical resolution.
 * PdfOut keeps one QPdfWriter and one QPainter; the painter is begun on the first page and moved
 * to a new page for each later one, and finish must close it. renderPdf streams pages from a
 * Layout run, while writePdf and printPages walk a PageStore.
 */
#include "platform/report/render.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace report {

namespace {

QFont qfont(const FontSpec& f) {
    QFont q(f.family);
    // A size of zero or less falls back to 10 points, so a spec read without a size still draws
    // text.
    q.setPointSizeF(f.size > 0 ? f.size : 10);
    q.setBold(f.bold);
    q.setItalic(f.italic);
    q.setUnderline(f.underline);
    return q;
}

QPageLayout paperOf(double width, double height) {
    // Exact size, portrait as the paper lies: a landscape template already has its width larger.
    return QPageLayout(QPageSize(QSizeF(width, height), QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                       QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

class PdfOut {
public:
    PdfOut(const QString& file, const QString& documentName) : writer_(file) {
        writer_.setResolution(1200);
        writer_.setTitle(documentName);
        writer_.setCreator(QStringLiteral("Contas a Pagar"));
    }
    void add(const Page& p) {
        // Set before begin or newPage so the page about to open takes this page's own paper; sizes
        // may differ from page to page in one file.
        writer_.setPageLayout(paperOf(p.width, p.height));
        if (!painter_.isActive()) {
            if (!painter_.begin(&writer_))
                throw std::runtime_error("Não foi possível criar o arquivo PDF.");
        } else {
            writer_.newPage();
        }
        paintPage(painter_, p);
    }
    void finish() {
        if (!painter_.isActive()) // a report without pages still makes a valid, empty page
            add(Page());
        painter_.end();
    }

private:
    QPdfWriter writer_;
    QPainter painter_;
};

} // namespace

void paintPage(QPainter& painter, const Page& page, QPointF offsetMm) {
    const double dpmm = painter.device()->logicalDpiX() / 25.4;
    const double dpmmY = painter.device()->logicalDpiY() / 25.4;
    // Millimetres, shifted by offsetMm, become device units: at 96 dpi a box at x 10 mm starts
    // about 37.8 pixels from the left.
    const auto px = [&](const QRectF& r) {
        return QRectF((r.left() + offsetMm.x()) * dpmm, (r.top() + offsetMm.y()) * dpmmY, r.width() * dpmm,
                      r.height() * dpmmY);
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const PageItem& it : page.items) {
        const QRectF r = px(it.rect);
        switch (it.kind) {
        case ItemKind::Line: {
            // Kept at least one device unit wide: at 96 dpi a 0.2 mm line would be about 0.76
            // pixel and is drawn as 1.
            painter.setPen(QPen(it.color, std::max(1.0, it.lineWidth * dpmm)));
            painter.drawLine(r.topLeft(), r.bottomRight());
            break;
        }
        case ItemKind::Rect: {
            painter.setPen(QPen(it.color, std::max(1.0, it.lineWidth * dpmm)));
            painter.setBrush(it.fill ? QBrush(it.color) : Qt::NoBrush);
            painter.drawRect(r);
            painter.setBrush(Qt::NoBrush);
            break;
        }
        case ItemKind::Image:
            if (!it.image.isNull()) {
                // Kept in proportion inside its box.
                QSizeF s = it.image.size();
                // The largest size with the image's proportions that fits the box, anchored at its
                // top-left corner, so leftover space falls to the right or below.
                s.scale(r.size(), Qt::KeepAspectRatio);
                painter.drawImage(QRectF(r.topLeft(), s), it.image);
            }
            break;
        default: {
            painter.setFont(qfont(it.font));
            painter.setPen(it.color);
            int flags = it.align == HAlign::Right    ? Qt::AlignRight
                        : it.align == HAlign::Center ? Qt::AlignHCenter
                                                     : Qt::AlignLeft;
            flags |= it.wordWrap ? int(Qt::AlignTop | Qt::TextWordWrap) : int(Qt::AlignVCenter);
            if (it.wordWrap) {
                painter.save();
                // The clip stops wrapped lines that overflow the box from painting over
                // neighbouring items; restore drops it again for the next item.
                painter.setClipRect(r);
                painter.drawText(r, flags, it.text);
                painter.restore();
            } else {
                painter.drawText(r, flags, it.text);
            }
        }
        }
    }
    painter.restore();
}

int renderPdf(Layout& layout, const QString& file, const QString& documentName) {
    PdfOut out(file, documentName);
    // Each page goes to the writer as the layout makes it, so the pages are not kept in memory;
    // the count comes from the layout run.
    const int n = layout.run([&out](Page&& p) { out.add(p); });
    out.finish();
    return n;
}

void writePdf(const PageStore& pages, const QString& file, const QString& documentName) {
    PdfOut out(file, documentName);
    pages.forEach([&out](const Page& p) { out.add(p); });
    out.finish();
}

void printPages(const PageStore& pages, QPrinter& printer, QPointF offsetMm) {
    if (pages.empty())
        return;
    const Page primeira = pages.page(0);
    // Puts the painter's origin at the paper's corner, as paintPage expects, rather than at the
    // printable area.
    printer.setFullPage(true);
    // The paper is set once, from the first page's size; later pages are painted on that same
    // paper.
    printer.setPageLayout(paperOf(primeira.width, primeira.height));
    QPainter painter;
    if (!painter.begin(&printer))
        throw std::runtime_error("Não foi possível iniciar a impressão.");
    bool first = true;
    pages.forEach([&](const Page& p) {
        if (!first)
            printer.newPage();
        first = false;
        paintPage(painter, p, offsetMm);
    });
    painter.end();
}

QImage renderPageImage(const Page& page, double dpi) {
    const double dpmm = dpi / 25.4;
    QImage img(std::max(1, int(page.width * dpmm + 0.5)), std::max(1, int(page.height * dpmm + 0.5)),
               QImage::Format_RGB32);
    // Dots per metre are stored (96 dpi gives 3780) so the painter reports the requested dpi and
    // paintPage scales to it.
    img.setDotsPerMeterX(int(dpi / 0.0254 + 0.5));
    img.setDotsPerMeterY(int(dpi / 0.0254 + 0.5));
    img.fill(Qt::white);
    QPainter painter(&img);
    paintPage(painter, page);
    painter.end();
    return img;
}

} // namespace report
