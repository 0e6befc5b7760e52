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

} // namespace sqltexto
