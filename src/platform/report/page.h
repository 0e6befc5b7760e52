#pragma once

#include "platform/report/template.h"

#include <QImage>

#include <vector>

namespace report {

// One thing on a laid-out page, in millimetres from the paper's corner; text already evaluated.
struct PageItem {
    ItemKind kind = ItemKind::Text; // Text, Line, Rect or Image (fields and expressions become Text)
    QRectF rect;
    QString text;
    FontSpec font;
    HAlign align = HAlign::Left;
    bool wordWrap = false;
    QColor color = Qt::black;
    double lineWidth = 0.2;
    bool fill = false;
    QImage image;
};

struct Page {
    int number = 0;
    double width = 210, height = 297; // mm
    std::vector<PageItem> items;
    // The texts of the page, top to bottom and left to right, one per line (golden files of tests).
    QString textDump() const;
};

} // namespace report
