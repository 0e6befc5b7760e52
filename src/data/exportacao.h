#pragma once

#include "common/planilha.h"

#include <QList>
#include <QString>

#include <functional>

namespace db {
class Dataset;
}

// A list written to a spreadsheet: its whole result, not only the rows a screen has fetched.
namespace exportacao {

struct Coluna {
    QString campo;
    QString titulo;
};

// How each field goes to the sheet: amounts (and other decimals) as numbers with two decimals, whole numbers
// as numbers, dates as dates, the rest as text.
planilha::Tipo tipoDoCampo(const db::Dataset* lista, const QString& campo);

// Reads the open list's query again in one pass and writes the given columns to the file (CSV by its
// ".csv" extension, XLSX otherwise), the filter named in the first row. The progress callback, when given,
// learns the number of rows first (feitas 0) and then every few hundred rows. Returns the rows written.
// Throws std::runtime_error (in Portuguese) when the file cannot be written, the server's error when the
// list cannot be read; a half-written file is removed.
qint64 Exportar(db::Dataset* lista, const QList<Coluna>& colunas, const QString& filtro, const QString& arquivo,
                const std::function<void(qint64 feitas, qint64 total)>& progresso = {});

} // namespace exportacao
