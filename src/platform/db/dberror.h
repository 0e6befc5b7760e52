#pragma once

#include <QString>
#include <stdexcept>
#include <vector>

namespace db {

// What went wrong, as far as the screens care. Classified from the whole status vector.
enum class ErrorKind {
    Generic,
    LockConflict,
    UniqueKey,
    ForeignKey,
    NotNull,
    ConnectionLost,
    DatabaseInUse,
    DatabaseUnavailable,
    LoginFailed,
    Conversion,
    Truncation,
    NotEditing,
    RecordChanged,
    Script,
};

// A failed database step. what() is the Portuguese text a screen shows; serverText() keeps the server's own words.
class DbError : public std::runtime_error {
public:
    DbError(ErrorKind kind, const QString& message, const QString& serverText = {}, int sqlCode = 0,
            std::vector<long> codes = {}, const QString& statement = {});

    ErrorKind kind() const { return kind_; }
    QString message() const { return QString::fromUtf8(what()); }
    const QString& serverText() const { return serverText_; }
    int sqlCode() const { return sqlCode_; }
    const std::vector<long>& codes() const { return codes_; }
    const QString& statement() const { return statement_; }
    bool hasCode(long code) const;

    // Builds the right subclass and throws it.
    [[noreturn]] static void raise(ErrorKind kind, const QString& message, const QString& serverText = {},
                                   int sqlCode = 0, std::vector<long> codes = {}, const QString& statement = {});
    static ErrorKind classify(const std::vector<long>& codes);
    static QString defaultMessage(ErrorKind kind, const QString& serverText);

private:
    ErrorKind kind_;
    QString serverText_;
    int sqlCode_;
    std::vector<long> codes_;
    QString statement_;
};

#define CP_DB_ERROR(Name)                                                                                              \
    class Name : public DbError {                                                                                      \
    public:                                                                                                            \
        using DbError::DbError;                                                                                        \
    };
CP_DB_ERROR(LockConflictError)
CP_DB_ERROR(UniqueKeyError)
CP_DB_ERROR(ForeignKeyError)
CP_DB_ERROR(NotNullError)
CP_DB_ERROR(ConnectionLostError)
CP_DB_ERROR(DatabaseInUseError)
CP_DB_ERROR(DatabaseUnavailableError)
CP_DB_ERROR(LoginFailedError)
CP_DB_ERROR(ConversionError)
CP_DB_ERROR(TruncationError)
CP_DB_ERROR(NotEditingError)
// An update or delete found its row no more: deleted or changed meanwhile.
CP_DB_ERROR(RecordChangedError)
CP_DB_ERROR(ScriptError)
#undef CP_DB_ERROR

// The quiet stop of an action: a post abandoned by its module's handler. The event loop swallows it.
class AbortError : public std::runtime_error {
public:
    AbortError() : std::runtime_error("Operação interrompida") {}
};

} // namespace db
