#pragma once

#include <QString>

#include <functional>

namespace db {

class Dataset;

// Hooks for the busy cursor; the widget layer installs them, headless code runs without.
struct BusyHooks {
    std::function<void()> begin;
    std::function<void()> end;
};
void setBusyHooks(BusyHooks hooks);

// Shows the busy cursor for its lifetime, also when an exception leaves the scope.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// Use-counted shared open: the query stays open while any screen still uses it.
void AbrirQuery(Dataset* query, bool fetchAll);
void FecharQuery(Dataset* query);
// Whole table, filtered and ordered: "select * from <table>", the filter line, "ORDER BY <order>".
void AbrirTabela(Dataset* query, const QString& table, const QString& filter, const QString& orderField);

} // namespace db
