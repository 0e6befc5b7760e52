#pragma once

#include "data/exportacao.h"

#include <QKeySequence>
#include <QString>

#include <functional>

class DbGrid;
class QAction;
class QMenu;
class QWidget;

// "Exportar" of the list grids: the grid's visible columns, in the order shown and with their titles, and the
// list's whole result written to XLSX or CSV.
namespace exportargrade {

// The grid's visible columns in the order the user sees them.
QList<exportacao::Coluna> ColunasVisiveis(const DbGrid* grade);

// Asks for the file (the folder of the last export, a name after the list) unless one is given, writes it
// with a progress window over 10,000 rows and says how many rows went. False when cancelled or refused.
bool Exportar(DbGrid* grade, const QString& filtro, QWidget* pai, const QString& arquivo = {});

// The entry "Exportar" with its key: added to the screen's own pop-up menu when it has one, otherwise to a
// pop-up menu of the grid. The key works while the focus is in the grid. The filter text is read at export.
QAction* Instalar(DbGrid* grade, std::function<QString()> filtro, QMenu* menu = nullptr,
                  const QKeySequence& tecla = QKeySequence(Qt::CTRL | Qt::Key_E),
                  const QString& texto = QStringLiteral("Exportar"));

// The filter described by the parameters of the grid's list ("DATA: 13/12/2026"), for lists whose screens
// keep no description of their own; "Todos os registros" without parameters.
QString FiltroPelosParametros(const DbGrid* grade);

} // namespace exportargrade
