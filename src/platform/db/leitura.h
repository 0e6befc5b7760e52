#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>

// Typed text read as an amount or a date, the Brazilian way. The edit boxes, the grids and Field::coerce all
// read through here, so that the same text means the same thing wherever it is typed.
namespace db {

// An amount: "1.234,56", "1234,56", "-3,5", ",5", "12".
// The comma is the decimal separator; points before it can only be thousands points, in groups of three.
// Without a comma, points in groups of three are thousands points as well ("1.234" is one thousand two
// hundred thirty-four, "1.234.567"); otherwise a single point is the decimal separator, as a numeric
// keypad types it ("12.5", "1500.50", "0.125"). Anything else ("12a", "1.2.3", "1,2,3", "1.5,0") is no
// amount: nullopt. Blanks around are ignored; an empty text is no amount either (the caller decides what
// empty means). In a money box the point key is read as it is typed: see ui::ValorEdit.
std::optional<double> lerValor(const QString& texto);

// A date "dd/mm/yyyy" that exists in the calendar; nullopt otherwise ("31/02/2024", "12/05/20__").
std::optional<QDate> lerData(const QString& texto);

// True when the text holds no digit at all: an empty box, or a date mask's blanks ("  /  /    ").
bool semDigitos(const QString& texto);

class Field;

// What was typed for a field, read for it: the value to store (null for an empty box), or the message that
// says why the text cannot be stored (no amount, no date, not a whole number, out of the field's bounds,
// longer than the column). Bound boxes and grid cells read through here, before anything reaches the row.
struct Leitura {
    QVariant valor;
    QString erro;
    bool ok() const { return erro.isEmpty(); }
};
Leitura lerCampo(const Field& campo, const QString& texto);

} // namespace db
