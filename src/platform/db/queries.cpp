/*
 * Opens and closes shared queries under a busy cursor and keeps the count of users in the
 * dataset's tag. Each AbrirQuery adds one and each FecharQuery takes one away. Only the release
 * that brings the count to zero closes and unprepares the query.
 */
#include "platform/db/queries.h"

#include "platform/db/dataset.h"

namespace db {

namespace {
BusyHooks& hooks() {
    static BusyHooks h;
    return h;
}
} // namespace

void setBusyHooks(BusyHooks h) { hooks() = std::move(h); }

BusyCursor::BusyCursor() {
    if (hooks().begin)
        hooks().begin();
}

BusyCursor::~BusyCursor() {
    if (hooks().end)
        hooks().end();
}

void AbrirQuery(Dataset* query, bool fetchAll) {
    BusyCursor busy;
    if (!query->active()) {
        if (!query->prepared())
            query->prepare();
        query->open();
    }
    if (fetchAll)
        query->fetchAll();
    // The count goes up even when the query was already open, so every call needs its own
    // FecharQuery.
    ++query->tag;
}

void FecharQuery(Dataset* query) {
    --query->tag;
    if (query->tag <= 0) {
        // A count below zero (a query opened some other way) would make the next user's release close it early.
        query->tag = 0;
        query->close();
        if (query->prepared())
            query->unprepare();
    }
}

void AbrirTabela(Dataset* query, const QString& table, const QString& filter, const QString& orderField) {
    // The query is closed first so that the new SQL applies even to a query that is already open.
    query->close();
    query->setSql(
        QStringList{QStringLiteral("select * from ") + table, filter, QStringLiteral("ORDER BY ") + orderField});
    AbrirQuery(query, false);
    query->fetchAll();
}

} // namespace db
