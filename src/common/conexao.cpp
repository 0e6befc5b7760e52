#include "common/conexao.h"

#include "common/configuracaolocal.h"
#include "common/utilitarios.h"

#include <QFileInfo>

DadosConexao LerConexao(const std::function<void()>& semArquivo) {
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
    c.parametros = QStringList{QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=") + senha};
    if (mostrar)
        mostrar(TextoConectando);
    return c;
}

Conexao MontarConexao(const DadosConexao& dados, const QString& caminhoAnterior,
                      const std::function<void(const QString&)>& mostrar) {
    return MontarConexao(dados, LerIni(QStringLiteral("DADOS"), QStringLiteral("DATABASE")), caminhoAnterior,
                         mostrar);
}
