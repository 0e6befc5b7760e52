#pragma once

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <exception>
#include <stdexcept>
#include <functional>

// Backups and restores of the database through Firebird's own backup service, their verification, the
// automatic daily backup of the workstation set up for it, and the command line form.
namespace copia {

// The database as the program opens it ("host:path" on a server) and who asks.
struct Acesso {
    QString banco;
    QString usuario = QStringLiteral("SYSDBA");
    QString senha = QStringLiteral("masterkey");
};
// The connection of the settings file; ISC_USER / ISC_PASSWORD win, as for Firebird's own tools.
Acesso acessoConfigurado();

// This workstation's choices, section "COPIASEGURANCA" of the settings file.
struct Configuracao {
    bool automatica = false; // "AUTOMATICA" S/N: this workstation makes the daily backup
    int manter = 7;          // "MANTER": how many backups the automatic one keeps
    QString pasta;           // "PASTA": empty means pastaPadrao()
    QDateTime ultima;        // "ULTIMA": the last backup this workstation made
};
Configuracao lerConfiguracao();
void gravarConfiguracao(const Configuracao& c);

// Beside a local database, its folder "copias"; on a server, the server's backup folder (a path there).
QString pastaPadrao(const QString& banco);
QString pastaEfetiva(const Configuracao& c, const QString& banco);
// "talimar_2026-12-13_07h35.fbk": the database's name, the date and the time.
QString nomeDaCopia(const QString& banco, const QDateTime& quando);

// Progress of a long step: percent (-1 when unknown) and what the engine is doing. Returning false cancels.
struct Progresso {
    int percentual = -1;
    QString texto;
};
using AoProgresso = std::function<bool(const Progresso&)>;

// A request to stop was honoured: nothing was left behind.
class Cancelada : public std::exception {
public:
    const char* what() const noexcept override { return "Operação cancelada: nada foi gravado."; }
};
// A failure, said in Portuguese with the reason (disk full, no permission, server not reached ...).
class Falha : public std::runtime_error {
public:
    explicit Falha(const QString& texto) : std::runtime_error(texto.toStdString()) {}
};

struct Copia {
    QString arquivo;  // on the machine of the database
    qint64 bytes = 0; // as the engine reported it
};
// destino: a folder (the file takes nomeDaCopia) or a file name ending in ".fbk"; on a server, a path of the
// server machine. Never overwrites a file. Throws Falha or Cancelada; the live database is only read.
Copia fazerCopia(const Acesso& a, const QString& destino, const AoProgresso& progresso = {},
                 const QDateTime& quando = QDateTime::currentDateTime());

// What a database holds: every table's rows and the sums of its money columns, read in one snapshot.
struct Tabela {
    QString nome;
    qint64 linhas = 0;
    QList<QPair<QString, double>> somas;
};
struct Resumo {
    QList<Tabela> tabelas;
    QStringList errosValidacao; // Firebird's validation; empty when it found nothing
    bool validado = false;
};
Resumo resumir(const Acesso& a);
// The engine's validation of every page, record and index: the lines that report errors.
QStringList validar(const Acesso& a);
// Lines "TABELA: ..." where the two differ (sums compared to the cent).
QStringList diferencas(const Resumo& esperado, const Resumo& obtido);
QString textoDoResumo(const Resumo& r);

// Restores arquivo into the new database novoBanco ("host:path" on a server) and verifies it: row counts,
// money sums and validation. Refuses a name that exists or the live database. The live database is untouched.
Resumo restaurar(const Acesso& a, const QString& arquivo, const QString& novoBanco, const AoProgresso& progresso = {});
// A name for the restored database beside the live one, that does not exist yet (when it can be seen).
QString nomeDoRestaurado(const QString& banco, const QDateTime& quando = QDateTime::currentDateTime());
// From the next start on, the program opens the restored database.
void usarBancoRestaurado(const QString& novoBanco);

// The automatic backup is due: this workstation makes it and its last one is older than a day.
bool automaticaDevida(const Configuracao& c, const QDateTime& agora);
struct ResultadoAutomatica {
    Copia copia;
    QStringList apagadas;
    QString aviso; // what could not be done after a good backup (old ones not removed)
};
// Makes the backup, records it and keeps the newest c.manter of this database's backups in the folder,
// deleting older ones only after the new one was verified.
ResultadoAutomatica fazerAutomatica(const Acesso& a, const QDateTime& agora, const AoProgresso& progresso = {});
// Deletes this database's backups in pasta beyond the newest `manter`; the names deleted.
QStringList apagarAntigas(const QString& pasta, const QString& banco, int manter);

// Says in Portuguese why a backup or restore failed, from what the engine answered.
QString explicarFalha(const QString& textoDoServidor, const QString& arquivo);

// "--backup DESTINO [--banco CAMINHO]": the exit code and the text for the terminal.
struct ResultadoLinha {
    int codigo = 0;
    QString texto;
};
ResultadoLinha backupPelaLinhaDeComando(const QStringList& argumentos);

} // namespace copia
