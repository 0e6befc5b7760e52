#include "platform/db/transactionguard.h"

#include "platform/db/database.h"

namespace db {

TransactionGuard::TransactionGuard(std::initializer_list<Transaction*> transactions) : transactions_(transactions) {}

TransactionGuard::~TransactionGuard() {
    if (done_)
        return;
    for (Transaction* t : transactions_) {
        try {
            if (t && t->inTransaction())
                t->rollbackRetaining();
        } catch (...) {
            // A lost connection has rolled the work back already; nothing more to undo here.
        }
    }
}

void TransactionGuard::commit() {
    for (Transaction* t : transactions_)
        if (t)
            t->commitRetaining();
    done_ = true;
}

} // namespace db
