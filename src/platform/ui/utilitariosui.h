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

// Moves a companion window beside the reference window (on the side asked, else the other), its top level
// with the reference's; where neither side has room, at the screen's left edge, so the reference's buttons
// on its right stay in sight.
void PosicionarAoLado(QWidget* janela, const QWidget* referencia, bool aDireita);
