#pragma once

#include <QString>

class DbGrid;
class QWidget;

// Saved column layouts of the main lists: one file per window and grid in the "configuracoes" folder, named
// after the window's object name followed by the grid's ("FContasPagarGrid.txt"). The file holds the whole
// column list in display order, each column with its field, title, width in pixels and visibility, as
// tab-separated text lines under a header line.
namespace layoutgrade {

QString Arquivo(const QWidget* janela, const DbGrid* grade);

// Replaces the grid's columns with the file's. False, and the grid keeps its designed columns, when the file
// is missing or holds no column of the grid's dataset.
bool Carregar(DbGrid* grade, const QString& arquivo);

// Writes the file anew from the grid's current columns, creating the folder when it is missing. False when the
// file cannot be written: a layout is a convenience and never keeps a window from closing.
bool Salvar(const DbGrid* grade, const QString& arquivo);

} // namespace layoutgrade
