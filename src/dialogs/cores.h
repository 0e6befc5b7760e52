#pragma once

#include <QColor>

// Colours the register lists share.
namespace cores {
// Background of the rows with an odd record number (the first, the third...).
inline QColor linhaImpar() { return QColor(0xED, 0xF4, 0xFC); }
// Text of inactive rows.
inline QColor inativo() { return QColor(0xFF, 0x00, 0x00); }
} // namespace cores
