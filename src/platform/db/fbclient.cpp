/*
 * Wraps the Firebird OO API's entry points and status handling. master() and util() fetch their
 * interfaces once and cache them in function statics. Status owns an IStatus for its scope,
 * reports failure, and turns the recorded error into a classified DbError.
 */
#include "platform/db/fbclient.h"

#include "platform/db/dberror.h"

#include <ibase.h>

#include <vector>

namespace db::fb {

Firebird::IMaster* master() {
    static Firebird::IMaster* m = Firebird::fb_get_master_interface();
    return m;
}

Firebird::IUtil* util() {
    static Firebird::IUtil* u = master()->getUtilInterface();
    return u;
}

Status::Status() : status_(master()->getStatus()), wrapper_(status_) {}

Status::~Status() { status_->dispose(); }

bool Status::failed() const { return (wrapper_.getState() & Firebird::IStatus::STATE_ERRORS) != 0; }

void Status::check(const QString& statement) {
    if (failed())
        raise(statement);
}

void Status::raise(const QString& statement) {
    char text[2048];
    util()->formatStatus(text, sizeof text, &wrapper_);
    std::vector<long> codes;
    int sqlCode = 0;
    const intptr_t* v = wrapper_.getErrors();
    // The vector is a list of (kind, value) pairs; error codes are the values of isc_arg_gds.
    for (int i = 0; v[i] != isc_arg_end;) {
        const intptr_t kind = v[i];
        if (kind == isc_arg_gds)
            codes.push_back(static_cast<long>(v[i + 1]));
        // isc_arg_cstring is followed by two slots (length and pointer), while every other kind is
        // followed by one. Stepping wrongly would misread the rest of the vector.
        i += (kind == isc_arg_cstring) ? 3 : 2;
    }
    if (!codes.empty())
        sqlCode = isc_sqlcode(reinterpret_cast<const ISC_STATUS*>(v));
    const QString serverText = QString::fromUtf8(text).trimmed();
    const ErrorKind kind = DbError::classify(codes);
    // The errors are cleared before throwing, so failed() reads false if this Status is used again
    // after the exception is caught.
    wrapper_.init();
    DbError::raise(kind, DbError::defaultMessage(kind, serverText), serverText, sqlCode, std::move(codes), statement);
}

} // namespace db::fb
