#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Section "DADOS" of the settings file, as the connection set-up dialog writes it.
struct DadosConexao {
    QString modo;
    QString ip;
    QString unidade;
    QString senha; // scrambled with ChaveConfiguracao
    QString tipoServidor;
    QString dir;
    QString usuario; // "USUARIO": the server's user of this installation; empty means SYSDBA
};

// What the connection attaches with.
struct Conexao {
    QString caminho;
    QStringList parametros; // "user_name=SYSDBA", "password=..."
};

// Used only when the settings compose no path; it names a drive that a misconfigured workstation will not
// have, so the failure is visible.
inline const QString CaminhoPadraoBanco = QStringLiteral("H:\\Talimar\\Dados\\Talimar.gdb");
inline const QString TextoConectando = QStringLiteral("Conectando com o Banco de Dados");

// Reads the six keys of section "Dados". When the settings file does not exist, semArquivo runs first (the
// program shows the set-up dialog there, which writes the file or ends the program).
DadosConexao LerConexao(const std::function<void()>& semArquivo = {});

// Composes the database path and the two parameter lines. database is "DADOS"/"DATABASE" (it wins when not
// empty); caminhoAnterior is kept when the server type is neither "W" nor "L". mostrar receives the splash text.
Conexao MontarConexao(const DadosConexao& dados, const QString& database, const QString& caminhoAnterior,
                      const std::function<void(const QString&)>& mostrar = {});
// The same, reading "DADOS"/"DATABASE" from the settings file.
Conexao MontarConexao(const DadosConexao& dados, const QString& caminhoAnterior,
                      const std::function<void(const QString&)>& mostrar = {});

// Where a database path leads: a file of this workstation (embedded engine), "host:path" through a server, or
// neither (a relative name, or a Windows drive on another system), which would only ever open the wrong file.
enum class TipoCaminho { Local, Servidor, Invalido };
TipoCaminho ClassificarCaminho(const QString& caminho);

// Why a path is refused, with examples of what is accepted.
QString MensagemCaminhoInvalido(const QString& caminho);
