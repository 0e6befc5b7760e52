#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Firebird's services manager: backup, restore and validation done by the engine on the machine that holds the
// files (the embedded engine for a local path, the server for "host:path"), as gbak and gfix do.
namespace db {

class Database;

struct Servidor {
    QString host;    // empty: the embedded engine of this process
    QString caminho; // the path on that machine
};
// "host:path" (also "host/port:path" and "[v6]:path") goes to host; anything else is local.
Servidor separarServidor(const QString& caminho);

// Each line the service writes; returning false asks it to stop.
using LinhaServico = std::function<bool(const QString&)>;

// Stopped on request: the service's own work was undone (a backup's partial file removed by the engine).
class ServicoCancelado : public std::exception {
public:
    const char* what() const noexcept override { return "Operação cancelada."; }
};

class Servico {
public:
    // banco: the database path as the program opens it; the service is that machine's.
    Servico(const QString& banco, const QString& usuario, const QString& senha);

    // Backup of the database into arquivo (a path on the machine of the database). A line every
    // linhasPorAviso records written lets the caller show progress and cancel. Throws DbError or
    // ServicoCancelado; a failed or cancelled backup leaves no file behind.
    void backup(const QString& arquivo, const LinhaServico& linha, int linhasPorAviso = 20000);
    // Restore of arquivo into the new database novoBanco (same machine as the database given above, or a
    // "host:path" of its own); refused by the engine when novoBanco exists.
    void restore(const QString& arquivo, const QString& novoBanco, const LinhaServico& linha,
                 int linhasPorAviso = 20000);
    // The engine's validation of every page, index and record of the database; the lines it reports.
    QStringList validar(const LinhaServico& linha = {});

private:
    void executar(const QString& servidor, const std::function<void(void*)>& montar, const LinhaServico& linha,
                  const std::function<void()>& cancelar);

    QString banco_;
    QString usuario_;
    QString senha_;
};

} // namespace db
