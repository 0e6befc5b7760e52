/*
 * Turns a connection as the database owner or SYSDBA into a dedicated Firebird login for this
 * database. criarUsuario creates the user or sets a new password for it. conceder reads the
 * catalog for every user-made table, view, procedure, generator, exception and function and grants
 * each one to that user. usuariosComPrivilegios finds who already holds those grants, so an
 * upgrade can call conceder again for them. concederPelaLinhaDeComando joins these steps for the
 * command line, connecting with schema::credenciaisCriacao and taking the new user's password from
 * the environment.
 */
#include "data/privilegios.h"

#include "data/schema.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/db/statement.h"

#include <QProcessEnvironment>
#include <QRegularExpression>

namespace privilegios {

namespace {

// Wraps a catalog name in double quotes and doubles any quote inside, so names with lower case or
// spaces keep their exact spelling: ab"c becomes "ab""c".
QString citado(const QString& nome) {
    return QLatin1Char('"') + QString(nome).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

bool nomeValido(const QString& usuario) {
    // A letter, then up to 30 letters, digits, _ or $, so 31 characters at most; being static, the
    // pattern is compiled once.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,30}$"));
    // SYSDBA is refused in any letter case, so neither criarUsuario nor conceder can act on the
    // server's administrator.
    return re.match(usuario).hasMatch() && usuario.compare(QLatin1String("SYSDBA"), Qt::CaseInsensitive) != 0;
}

} // namespace

void criarUsuario(db::Database* database, const QString& usuario, const QString& senha) {
    // The name is checked before any transaction opens, so a bad name raises a Generic DbError and
    // nothing reaches the server.
    if (!nomeValido(usuario))
        db::DbError::raise(
            db::ErrorKind::Generic,
            QStringLiteral("Nome de usuário inválido: \"%1\" (letras, números e _, sem ser SYSDBA).").arg(usuario));
    db::Transaction tr(database, QStringLiteral("usuario"));
    // The name goes into the statement unquoted and upper-cased, which the nomeValido check
    // allows; single quotes in the password are doubled so it stays one literal: O'k becomes
    // 'O''k'.
    db::executeSql(&tr, QStringLiteral("CREATE OR ALTER USER %1 PASSWORD '%2'")
                            .arg(usuario.toUpper(), QString(senha).replace(QLatin1Char('\''), QStringLiteral("''"))));
    tr.commit();
}

void conceder(db::Database* database, const QString& usuario) {
    if (!nomeValido(usuario))
        db::DbError::raise(db::ErrorKind::Generic, QStringLiteral("Nome de usuário inválido: \"%1\".").arg(usuario));
    // Upper-cased so the grants name the same user criarUsuario created.
    const QString u = usuario.toUpper();
    db::Transaction tr(database, QStringLiteral("privilegios"));
    // Statements are gathered while the catalog is read and are run only after that reading
    // transaction is committed.
    QStringList grants;
    // Tables and views both come from RDB$RELATIONS and get the same four row rights; COALESCE
    // treats a null system flag as user-made.
    for (const auto& r :
         db::selectSql(&tr, QStringLiteral("SELECT TRIM(RDB$RELATION_NAME), RDB$VIEW_BLR IS NULL FROM RDB$RELATIONS "
                                           "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1")))
        grants << QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON %1 TO USER %2")
                      .arg(citado(r.at(0).toString()), u);
    // Procedures inside packages are left out by the RDB$PACKAGE_NAME filter; only standalone ones
    // are granted.
    for (const auto& r :
         db::selectSql(&tr, QStringLiteral("SELECT TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES "
                                           "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$PACKAGE_NAME IS NULL")))
        grants << QStringLiteral("GRANT EXECUTE ON PROCEDURE %1 TO USER %2").arg(citado(r.at(0).toString()), u);
    // USAGE on generators lets the user draw new keys, as the registers' generators do.
    for (const auto& r : db::selectSql(
             &tr, QStringLiteral(
                      "SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0")))
        grants << QStringLiteral("GRANT USAGE ON GENERATOR %1 TO USER %2").arg(citado(r.at(0).toString()), u);
    for (const auto& r : db::selectSql(
             &tr, QStringLiteral(
                      "SELECT TRIM(RDB$EXCEPTION_NAME) FROM RDB$EXCEPTIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0")))
        grants << QStringLiteral("GRANT USAGE ON EXCEPTION %1 TO USER %2").arg(citado(r.at(0).toString()), u);
    for (const auto& r :
         db::selectSql(&tr, QStringLiteral("SELECT TRIM(RDB$FUNCTION_NAME) FROM RDB$FUNCTIONS "
                                           "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$PACKAGE_NAME IS NULL")))
        grants << QStringLiteral("GRANT EXECUTE ON FUNCTION %1 TO USER %2").arg(citado(r.at(0).toString()), u);
    tr.commit();
    // Each grant runs and is committed in its own transaction before the next one starts.
    for (const QString& g : grants) {
        db::Transaction t(database, QStringLiteral("grant"));
        db::executeSql(&t, g);
        t.commit();
    }
}

QStringList usuariosComPrivilegios(db::Database* database) {
    db::Transaction tr(database, QStringLiteral("privilegios"));
    QStringList u;
    // A user counts when it is a plain user (type 8) holding some right on VERSAOESQUEMA; the join
    // fetches that table's owner so the owner is excluded, along with SYSDBA and PUBLIC, and
    // DISTINCT folds a user's several rights into one row.
    for (const auto& r : db::selectSql(
             &tr, QStringLiteral("SELECT DISTINCT TRIM(P.RDB$USER) FROM RDB$USER_PRIVILEGES P "
                                 "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = 'VERSAOESQUEMA' "
                                 "WHERE P.RDB$RELATION_NAME = 'VERSAOESQUEMA' AND P.RDB$USER_TYPE = 8 "
                                 "AND P.RDB$USER <> R.RDB$OWNER_NAME AND P.RDB$USER NOT IN ('SYSDBA', 'PUBLIC')")))
        u << r.at(0).toString();
    tr.commit();
    return u;
}

Resultado concederPelaLinhaDeComando(const QStringList& argumentos, bool criado) {
    // criado picks the flag that carries the database path: after a creation the same arguments
    // are reused with --criar-banco, otherwise --conceder is expected.
    const QString acao = criado ? QStringLiteral("--criar-banco") : QStringLiteral("--conceder");
    const int at = int(argumentos.indexOf(acao));
    const int u = int(argumentos.indexOf(QStringLiteral("--usuario")));
    // Both flags need a value after them: with {--conceder, srv:/db.fdb, --usuario}, u is 2 and
    // u+1 equals the size 3, so the usage text comes back with exit code 2.
    if (at < 0 || at + 1 >= argumentos.size() || u < 0 || u + 1 >= argumentos.size())
        return {2, QStringLiteral("Uso: contas-pagar --conceder <servidor:caminho> --usuario NOME\n"
                                  "A senha do usuário vem de CONTASPAGAR_SENHA_USUARIO; a do SYSDBA de "
                                  "ISC_PASSWORD.")};
    const QString senhaUsuario =
        QProcessEnvironment::systemEnvironment().value(QStringLiteral("CONTASPAGAR_SENHA_USUARIO"));
    // An unset or empty variable is rejected before any connection is made, still with exit code
    // 2.
    if (senhaUsuario.isEmpty())
        return {2, QStringLiteral("Informe a senha do usuário %1 em CONTASPAGAR_SENHA_USUARIO.")
                       .arg(argumentos[u + 1].toUpper())};
    // Connects with the creating credentials, because creating a user needs SYSDBA rights.
    const schema::Credenciais c = schema::credenciaisCriacao();
    db::Database database;
    database.databaseName = argumentos[at + 1];
    database.params = {QStringLiteral("user_name=") + c.usuario, QStringLiteral("password=") + c.senha};
    const QString usuario = argumentos[u + 1];
    try {
        database.open();
        // The user must exist before conceder grants anything to it.
        criarUsuario(&database, usuario, senhaUsuario);
        conceder(&database, usuario);
    } catch (const std::exception& e) {
        // Any std::exception, including the DbError from a rejected name, ends with exit code 1
        // and the server's own words through textoDoErro.
        return {1, QStringLiteral("Não foi possível criar o usuário %1 e conceder seus privilégios.\n")
                           .arg(usuario.toUpper()) +
                       schema::textoDoErro(e)};
    }
    return {0, QStringLiteral("Usuário %1: pode trabalhar em %2 e em nenhum outro banco. Na estação, informe-o em "
                              "\"Usuário do Banco de Dados\" (chave USUARIO de [DADOS] no TALIMAR.Ini).")
                   .arg(usuario.toUpper(), database.databaseName)};
}

} // namespace privilegios
