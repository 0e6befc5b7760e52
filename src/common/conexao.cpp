/*
 * Reads the connection settings from the local ini file and turns them into a database path and
 * login parameters. It also classifies a typed path as a local file, a server path or invalid, and
 * builds the message shown for an invalid one. The two-argument MontarConexao reads DATABASE from
 * the ini file and defers to the full version.
 */
#include "common/conexao.h"

#include "common/configuracaolocal.h"
#include "common/utilitarios.h"

#include <QFileInfo>
#include <QRegularExpression>

DadosConexao LerConexao(const std::function<void()>& semArquivo) {
    // The callback runs only when the ini file is missing. Reading continues afterwards, so values
    // written by the callback are picked up.
    if (!QFileInfo::exists(ArquivoIni()) && semArquivo)
        semArquivo();
    const QString secao = QStringLiteral("Dados");
    DadosConexao d;
    d.modo = LerIni(secao, QStringLiteral("MODO"));
    d.ip = LerIni(secao, QStringLiteral("IP"));
    d.unidade = LerIni(secao, QStringLiteral("UNIDADE"));
    d.senha = LerIni(secao, QStringLiteral("SENHA"));
    d.tipoServidor = LerIni(secao, QStringLiteral("TIPOSERVIDOR"));
    d.dir = LerIni(secao, QStringLiteral("DIR"));
    d.usuario = LerIni(secao, QStringLiteral("USUARIO")).trimmed();
    return d;
}

Conexao MontarConexao(const DadosConexao& dados, const QString& database, const QString& caminhoAnterior,
                      const std::function<void(const QString&)>& mostrar) {
    const QString senha = Decodificar(dados.senha, ChaveConfiguracao);
    Conexao c;
    // Plain concatenation: the pieces name a path on the server, in the server's own conventions.
    if (!database.isEmpty())
        c.caminho = database;
    else if (dados.tipoServidor == QLatin1String("W"))
        c.caminho = dados.ip + dados.unidade + dados.dir + QStringLiteral("\\Dados\\talimar.gdb");
    else if (dados.tipoServidor == QLatin1String("L"))
        c.caminho = dados.ip + dados.dir + QStringLiteral("/talimar/dados/talimar.gdb");
    else
        c.caminho = caminhoAnterior;
    // A blank user falls back to SYSDBA. The user was already trimmed in LerConexao.
    const QString usuario = dados.usuario.isEmpty() ? QStringLiteral("SYSDBA") : dados.usuario;
    c.parametros = QStringList{QStringLiteral("user_name=") + usuario, QStringLiteral("password=") + senha};
    if (mostrar)
        mostrar(TextoConectando);
    return c;
}

Conexao MontarConexao(const DadosConexao& dados, const QString& caminhoAnterior,
                      const std::function<void(const QString&)>& mostrar) {
    // A non-empty DATABASE entry replaces every path built from the other settings.
    return MontarConexao(dados, LerIni(QStringLiteral("DADOS"), QStringLiteral("DATABASE")), caminhoAnterior, mostrar);
}

TipoCaminho ClassificarCaminho(const QString& caminho) {
    // A host (a name of two or more characters, or [IPv6]), an optional "/port", then the path on the server.
    static const QRegularExpression servidor(
        QStringLiteral("^(\\[[0-9A-Fa-f:.]+\\]|[^/\\\\:\\s]{2,})(/[^/\\\\:\\s]+)?:\\S.*$"));
    const QString c = caminho.trimmed();
    if (c.isEmpty())
        return TipoCaminho::Invalido;
#ifdef Q_OS_WIN
    if (QRegularExpression(QStringLiteral("^[A-Za-z]:[\\\\/]")).match(c).hasMatch() ||
        c.startsWith(QLatin1String("\\\\")))
        return TipoCaminho::Local;
#else
    if (c.startsWith(QLatin1Char('/')))
        return TipoCaminho::Local;
#endif
    return servidor.match(c).hasMatch() ? TipoCaminho::Servidor : TipoCaminho::Invalido;
}

// The example of a local file changes with the platform to match what ClassificarCaminho accepts
// as local.
QString MensagemCaminhoInvalido(const QString& caminho) {
    return QStringLiteral("O caminho do banco de dados \"%1\" não é válido nesta estação.\n"
                          "Informe o caminho completo de um arquivo desta estação (por exemplo "
                          "%2) ou o servidor seguido de \":\" e do caminho no servidor (por exemplo "
                          "192.168.0.10:/var/lib/firebird/3.0/data/talimar.fdb).")
        .arg(caminho,
#ifdef Q_OS_WIN
             QStringLiteral("C:\\talimar\\dados\\talimar.fdb")
#else
             QStringLiteral("/home/usuario/talimar.fdb")
#endif
        );
}
