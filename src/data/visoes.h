#pragma once

#include <QString>

// The open and paid lists each have two views with the same rows: a single SELECT whose ORDER BY walks a date
// index, and a UNION that starts a supplier filter from FORNMOVIMENTO's index (it sorts its whole result before
// the first row, small for one supplier). These pick the view for a list's filter.
namespace visoes {

inline bool filtraFornecedor(const QString& filtro) {
    return filtro.contains(QStringLiteral("CODFORNECEDOR"), Qt::CaseInsensitive);
}

// The open installments (alias PC in the filters).
inline QString ContasPagar(const QString& filtro) {
    return filtraFornecedor(filtro) ? QStringLiteral("VWCONTASPAGARFORN") : QStringLiteral("SPCONTASPAGAR");
}

// The payments made.
inline QString ContasPagas(const QString& filtro) {
    return filtraFornecedor(filtro) ? QStringLiteral("VWCONTASPAGASFORN") : QStringLiteral("VWCONTASPAGAS");
}

} // namespace visoes
