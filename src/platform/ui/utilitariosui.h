#pragma once

#include <QString>

class QWidget;

namespace db {
class Dataset;
}

// True while the window exists (created and not freed, shown or hidden); false for null.
bool FormAberto(const QWidget* janela);

// Each row as "NAME: text" lines (CR LF), then "===========" CR LF and a lone CR; leaves the dataset after
// its last row.
QString TextoDaQuery(db::Dataset* dataset);
// Replaces the clipboard's text with TextoDaQuery.
void CopiarQuery(db::Dataset* dataset);
