#pragma once

#include <QVariant>

#include <functional>
#include <vector>

namespace db {

class Dataset;

// What needs every row of a list (an export) reads the list's query again here, in one pass, whatever way the
// list itself fetches its rows: the same SQL and parameters on the list's transaction. Each row comes with its
// values at the indexes of the list's fields (looked-up and calculated ones included); the list is left as it
// is. Returns the number of rows.
qint64 lerResultado(Dataset* lista, const std::function<void(const std::vector<QVariant>&)>& linha);
// How many rows that reading gives, asked of the server.
qint64 contarResultado(Dataset* lista);

} // namespace db
