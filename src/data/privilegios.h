#pragma once

#include <QString>
#include <QStringList>

namespace db {
class Database;
}

// A Firebird user of the installation's choice instead of the server's SYSDBA: it may work on this database
// (rows of every table and view, every procedure, generator and exception of the program) and nothing more:
// no other database of the server, no changing or dropping this one.
namespace privilegios {

// Creates the user on the server, or gives it this password when it exists. Needs SYSDBA.
void criarUsuario(db::Database* database, const QString& usuario, const QString& senha);
// Grants the user what the program needs on this database; run again after an upgrade adds objects. Needs the
// owner or SYSDBA.
void conceder(db::Database* database, const QString& usuario);
// Users that hold the program's grants on this database (besides the owner), to grant them new objects.
QStringList usuariosComPrivilegios(db::Database* database);

// "--criar-banco host:caminho --usuario NOME" (and "--conceder host:caminho --usuario NOME" on an existing
// database): the user's password from CONTASPAGAR_SENHA_USUARIO. The exit code and the terminal's text.
struct Resultado {
    int codigo = 0;
    QString texto;
};
Resultado concederPelaLinhaDeComando(const QStringList& argumentos, bool criado);

} // namespace privilegios
