#pragma once

#include <initializer_list>
#include <vector>

namespace db {

class Transaction;

// Holds the work of one business step: commit() ends it with commit-retaining on every transaction given, in
// order; leaving the scope any other way (an error, a refusal) rolls all of them back, so a half-done step never
// waits for some later commit to pick it up.
class TransactionGuard {
public:
    TransactionGuard(std::initializer_list<Transaction*> transactions);
    explicit TransactionGuard(Transaction* transaction) : TransactionGuard({transaction}) {}
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;

    void commit();

private:
    std::vector<Transaction*> transactions_;
    bool done_ = false;
};

} // namespace db
