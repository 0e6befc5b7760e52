/*
 * Maps the error codes in a Firebird status vector to an ErrorKind, picks the Portuguese text a
 * screen shows for each kind, and throws the exception subclass that matches the kind.
 * fb::Status::raise uses these in this order: classify first, then defaultMessage, then raise.
 * raise always throws, and falls back to a plain DbError for Generic. Each DbError carries the
 * server text, SQL code, full code list and statement next to the screen message, which is what
 * runtime_error::what() returns.
 */
#include "platform/db/dberror.h"

#include <algorithm>
#include <initializer_list>

namespace db {

namespace {
// True when at least one code in the vector is among the wanted ones. An empty vector gives false,
// so classify falls through to Generic. The work is the number of codes times the number of wanted
// codes.
bool anyOf(const std::vector<long>& codes, std::initializer_list<long> wanted) {
    return std::any_of(codes.begin(), codes.end(),
                       [&](long c) { return std::find(wanted.begin(), wanted.end(), c) != wanted.end(); });
}
} // namespace

DbError::DbError(ErrorKind kind, const QString& message, const QString& serverText, int sqlCode,
                 std::vector<long> codes, const QString& statement)
    : std::runtime_error(message.toStdString()), kind_(kind), serverText_(serverText), sqlCode_(sqlCode),
      codes_(std::move(codes)), statement_(statement) {}

// Searches every code in the vector, not just the first, so a code that comes after a wrapping
// code still matches.
bool DbError::hasCode(long code) const { return std::find(codes_.begin(), codes_.end(), code) != codes_.end(); }

// Returns the kind of the first group, in the order written, that shares any code with the vector;
// where a code sits within the vector plays no part. For example, a vector holding both a
// lock-conflict code and a unique-key code classifies as LockConflict, because that group is
// tested first.
ErrorKind DbError::classify(const std::vector<long>& codes) {
    // Order matters: a lost connection or a lock conflict explains whatever else the vector says.
    if (anyOf(codes, {335544726, 335544727, 335544721, 335544648, 335544856, 335544528}))
        return ErrorKind::ConnectionLost;
    if (anyOf(codes, {335545107}))
        return ErrorKind::DatabaseInUse;
    if (anyOf(codes, {335544336, 335544451, 335544345, 335544510, 335544878}))
        return ErrorKind::LockConflict;
    if (anyOf(codes, {335544665, 335544349}))
        return ErrorKind::UniqueKey;
    if (anyOf(codes, {335544466}))
        return ErrorKind::ForeignKey;
    if (anyOf(codes, {335544347}))
        return ErrorKind::NotNull;
    if (anyOf(codes, {335544472}))
        return ErrorKind::LoginFailed;
    if (anyOf(codes, {335544344, 335544734, 335544375}))
        return ErrorKind::DatabaseUnavailable;
    if (anyOf(codes, {335544914}))
        return ErrorKind::Truncation;
    if (anyOf(codes, {335544321, 335544334}))
        return ErrorKind::Conversion;
    // No codes, or only unknown ones, give Generic.
    return ErrorKind::Generic;
}

// Returns the fixed screen text for each kind. Script and Generic have no fixed text and show the
// server's own words instead.
QString DbError::defaultMessage(ErrorKind kind, const QString& serverText) {
    switch (kind) {
    case ErrorKind::LockConflict:
        return QStringLiteral("O registro está sendo alterado em outra estação. Tente novamente em instantes.");
    case ErrorKind::UniqueKey:
        return QStringLiteral("Já existe um registro com esta chave.");
    case ErrorKind::ForeignKey:
        return QStringLiteral("O registro está ligado a outros dados e não pode ser gravado ou excluído.");
    case ErrorKind::NotNull:
        return QStringLiteral("Um campo obrigatório não foi preenchido.");
    case ErrorKind::ConnectionLost:
        return QStringLiteral("A conexão com o banco de dados foi perdida.");
    case ErrorKind::DatabaseInUse:
        return QStringLiteral("O banco de dados está aberto em outro programa ou no servidor.");
    case ErrorKind::DatabaseUnavailable:
        return QStringLiteral("O banco de dados não foi encontrado ou não pode ser acessado.");
    case ErrorKind::LoginFailed:
        return QStringLiteral("Usuário ou senha do banco de dados inválidos.");
    case ErrorKind::Conversion:
        return QStringLiteral("Valor inválido para o campo.");
    case ErrorKind::Truncation:
        return QStringLiteral("O texto é maior do que o campo permite.");
    case ErrorKind::NotEditing:
        return QStringLiteral("O registro não está em edição.");
    case ErrorKind::RecordChanged:
        return QStringLiteral(
            "O registro foi alterado ou excluído em outra estação. Atualize a lista e tente novamente.");
    case ErrorKind::Script:
    case ErrorKind::Generic:
        break;
    }
    // An empty server text falls back to a generic phrase, so what() is never empty.
    return serverText.isEmpty() ? QStringLiteral("Erro no banco de dados.") : serverText;
}

// The switch picks the concrete subclass so callers can catch by type, for example UniqueKeyError,
// while kind() stays available too. codes is taken by value and moved into the thrown object.
void DbError::raise(ErrorKind kind, const QString& message, const QString& serverText, int sqlCode,
                    std::vector<long> codes, const QString& statement) {
    switch (kind) {
// Each expansion is one case label that throws, so no break is needed between cases.
#define CP_CASE(K, T)                                                                                                  \
    case ErrorKind::K:                                                                                                 \
        throw T(kind, message, serverText, sqlCode, std::move(codes), statement);
        CP_CASE(LockConflict, LockConflictError)
        CP_CASE(UniqueKey, UniqueKeyError)
        CP_CASE(ForeignKey, ForeignKeyError)
        CP_CASE(NotNull, NotNullError)
        CP_CASE(ConnectionLost, ConnectionLostError)
        CP_CASE(DatabaseInUse, DatabaseInUseError)
        CP_CASE(DatabaseUnavailable, DatabaseUnavailableError)
        CP_CASE(LoginFailed, LoginFailedError)
        CP_CASE(Conversion, ConversionError)
        CP_CASE(Truncation, TruncationError)
        CP_CASE(NotEditing, NotEditingError)
        CP_CASE(RecordChanged, RecordChangedError)
        CP_CASE(Script, ScriptError)
#undef CP_CASE
    case ErrorKind::Generic:
        break;
    }
    // Generic lands here as a plain DbError. Reaching a throw on every path is what keeps raise
    // [[noreturn]].
    throw DbError(kind, message, serverText, sqlCode, std::move(codes), statement);
}

} // namespace db
