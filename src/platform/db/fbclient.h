#pragma once

// Thin helpers over the Firebird OO API shared by the database classes. Not for screens.

#include <firebird/Interface.h>

#include <QString>

namespace db::fb {

Firebird::IMaster* master();
Firebird::IUtil* util();

// A status vector that lives as long as the scope and turns errors into DbError.
class Status {
public:
    Status();
    ~Status();
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;

    Firebird::CheckStatusWrapper* operator&() { return &wrapper_; }
    bool failed() const;
    // Throws the classified DbError when the last call failed.
    void check(const QString& statement = {});
    [[noreturn]] void raise(const QString& statement = {});

private:
    Firebird::IStatus* status_;
    Firebird::CheckStatusWrapper wrapper_;
};

// Releases (or disposes) an OO API object at scope end.
template <typename T> struct Ref {
    T* ptr = nullptr;
    Ref() = default;
    explicit Ref(T* p) : ptr(p) {}
    ~Ref() {
        if (!ptr)
            return;
        if constexpr (requires { ptr->release(); })
            ptr->release();
        else
            ptr->dispose();
    }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    T* operator->() const { return ptr; }
    T* get() const { return ptr; }
    T* take() {
        T* p = ptr;
        ptr = nullptr;
        return p;
    }
};

} // namespace db::fb
