#pragma once

#include <QString>

// Typed text that goes into a filter piece never changes the statement's meaning.
namespace sqltexto {

// The text as an SQL string literal, quotes doubled: D'Ávila -> 'D''Ávila'.
QString Aspas(const QString& texto);
// The text with its quotes doubled, for pieces that put the quotes themselves ("LIKE '" + ... + "%'").
QString Escapar(const QString& texto);
// A whole number typed by the user, checked; throws db::ConversionError with a Portuguese text otherwise.
QString Inteiro(const QString& texto, const QString& campo = {});
// A decimal number (1.234,56 or 1234.56) as SQL text with a point; throws db::ConversionError otherwise.
QString Numero(const QString& texto, const QString& campo = {});

// The open and paid lists each have two views with the same rows: a single SELECT whose ORDER BY walks a date
// index, and a UNION that starts a supplier filter from FORNMOVIMENTO's index (and sorts its whole result
// before the first row, small for one supplier). Picks the view for this filter.
QString VisaoDaLista(const QString& filtro, const QString& comFornecedor, const QString& porData);

} // namespace sqltexto
