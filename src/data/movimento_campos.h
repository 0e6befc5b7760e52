/*
 * Describes dataset fields as tables of Campo rows: definir adds each row as a field in list order
 * and applies its label, required flag, display format and edit mask. The short constants let each
 * row name its type briefly.
 */
#pragma once

#include "platform/db/dataset.h"

#include <initializer_list>

// Field settings of the data modules' datasets, written as tables: one line per column.
namespace campos {

// Unset pointer members mean "leave the field's default"; nome must be set.
struct Campo {
    const char* nome;
    db::FieldType tipo = db::FieldType::Unknown;
    int tamanho = 0;
    const char* rotulo = nullptr;
    bool obrigatorio = false;
    const char* formato = nullptr;
    const char* mascara = nullptr;
};

inline void definir(db::Dataset* d, std::initializer_list<Campo> lista) {
    for (const Campo& c : lista) {
        db::Field* f = d->addField(QString::fromLatin1(c.nome), c.tipo, c.tamanho);
        if (c.rotulo)
            f->displayLabel = QString::fromUtf8(c.rotulo);
        // The required flag is written for every row, so rows that do not set obrigatorio clear
        // it.
        f->required = c.obrigatorio;
        if (c.formato)
            f->displayFormat = QString::fromUtf8(c.formato);
        else if (c.tipo == db::FieldType::Double)
            f->displayFormat = QStringLiteral("#,##0.00"); // amounts, as the grids show them
        if (c.mascara)
            f->editMask = QString::fromUtf8(c.mascara);
    }
}

constexpr db::FieldType Int = db::FieldType::Integer;
constexpr db::FieldType Flt = db::FieldType::Double;
constexpr db::FieldType Dat = db::FieldType::Date;
constexpr db::FieldType Hor = db::FieldType::Time;
constexpr db::FieldType Txt = db::FieldType::String;
constexpr db::FieldType Fix = db::FieldType::FixedChar;
constexpr db::FieldType Memo = db::FieldType::Memo;

} // namespace campos
