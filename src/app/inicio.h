#pragma once

#include <QStringList>

class TDm;

#include <memory>

class CopiaAutomatica;
class DataModules;
class TFContasPagar;
class TFSplash;
namespace os {
class SingleInstance;
}
namespace db {
class Database;
}

namespace inicio {

// Start-up up to the event loop, in its documented order; what it creates lives as long as this object.
class Partida {
public:
    Partida();
    ~Partida();
    // False when the program must end without running (another copy runs, or the user chose to leave).
    bool iniciar(const QStringList& argumentos);

    std::unique_ptr<os::SingleInstance> unica;
    std::unique_ptr<TFSplash> splash;
    std::unique_ptr<DataModules> modulos;
    std::unique_ptr<TFContasPagar> principal;
    std::unique_ptr<CopiaAutomatica> copiaAutomatica;
    bool loginMostrado = false;
};

// The whole run: single copy, fonts, splash, data modules, main window, logged user, event loop.
// Returns the program's exit code.
int Executar(const QStringList& argumentos);

// The connection of the main data module at start-up: settings file (or the set-up dialog), composition,
// connection, and the question when it fails.
void Conectar(TDm& dm);

// Brings a connected database to this build's schema version; a failure is shown and start-up goes on.
void AtualizarEsquema(db::Database& database);

// After the main window shows: the daily backup of this workstation, when it is the one set up for it and its
// last backup is older than a day.
void IniciarCopiaAutomatica(Partida& partida);

// Every screen reached by name (see telas.h).
void RegistrarTelas();

// Wires the data modules' messages and the dataset layer's busy cursor to the windows.
void InstalarInteracao();

// Stands the active-users list on the user of the command line; false when no active user has that code.
bool LogarPorCodigo(const QString& codigo);

} // namespace inicio
