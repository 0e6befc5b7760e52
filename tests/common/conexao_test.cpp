/*
 * Tests how connection settings become a database path and login parameters, how settings are read
 * from the ini file, and how a path is classified. MontarConexao takes the settings, an explicit
 * database path and a fallback path. A non-empty database path wins outright. Server type W or L
 * builds the path from IP, drive and folder. Any other type leaves the fallback in force.
 * LerConexao calls its callback only when the ini file is absent, LerIni never creates the file,
 * and RaizTemporaria gives each test its own root folder.
 */
#include "common/conexao.h"
#include "common/configuracaolocal.h"
#include "common/raiztemporaria.h"
#include "common/utilitarios.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// nome becomes the instance's test name, database is the explicit path passed in, and esperado is
// the full expected path.
struct CasoCaminho {
    const char* nome;
    DadosConexao dados;
    const char* database;
    const char* esperado;
};

class MontarConexaoTest : public ::testing::TestWithParam<CasoCaminho> {};

TEST_P(MontarConexaoTest, ComposesThePath) {
    const auto& c = GetParam();
    // CaminhoPadraoBanco is the fallback, which is why the unknown and missing type cases all
    // expect the same path.
    const Conexao r = MontarConexao(c.dados, QString::fromLatin1(c.database), CaminhoPadraoBanco);
    EXPECT_EQ(r.caminho, QString::fromLatin1(c.esperado));
}

// The two empty QString() fields are filled by position, following DadosConexao's declaration
// order.
DadosConexao dados(const char* ip, const char* unidade, const char* tipo, const char* dir) {
    return {QStringLiteral("CLIENTE"),
            QString::fromLatin1(ip),
            QString::fromLatin1(unidade),
            QString(),
            QString::fromLatin1(tipo),
            QString::fromLatin1(dir),
            QString()};
}

INSTANTIATE_TEST_SUITE_P(
    Casos, MontarConexaoTest,
    ::testing::Values(
        CasoCaminho{"WindowsCliente", dados("serv01:", "C:\\", "W", "\\talimar"), "",
                    "serv01:C:\\\\talimar\\Dados\\talimar.gdb"},
        CasoCaminho{"WindowsLocal", dados("", "D:\\", "W", "\\talimar"), "", "D:\\\\talimar\\Dados\\talimar.gdb"},
        CasoCaminho{"Linux", dados("serv02:", "C:\\", "L", "/"), "", "serv02://talimar/dados/talimar.gdb"},
        CasoCaminho{"DatabaseVenceLinux", dados("serv02:", "C:\\", "L", "/"), "srv:/dados/x.fdb", "srv:/dados/x.fdb"},
        CasoCaminho{"DatabaseVenceSemTipo", dados("", "", "", ""), "/var/talimar.fdb", "/var/talimar.fdb"},
        CasoCaminho{"TipoDesconhecido", dados("serv01:", "C:\\", "X", "\\talimar"), "",
                    "H:\\Talimar\\Dados\\Talimar.gdb"},
        CasoCaminho{"TipoAusente", dados("", "", "", ""), "", "H:\\Talimar\\Dados\\Talimar.gdb"},
        // The type is taken as written: a lower-case letter is neither server type.
        CasoCaminho{"TipoMinusculo", dados("serv01:", "C:\\", "w", "\\talimar"), "",
                    "H:\\Talimar\\Dados\\Talimar.gdb"}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(MontarConexao, ParametersAndSplashText) {
    DadosConexao d = dados("", "C:\\", "W", "\\talimar");
    // The password is stored encoded with ChaveConfiguracao, and MontarConexao decodes it into the
    // password parameter.
    d.senha = Codificar(QStringLiteral("vortexjam"), ChaveConfiguracao);
    QStringList splash;
    // The callback receives the splash text exactly once.
    const Conexao r = MontarConexao(d, QString(), QStringLiteral("anterior"), [&](const QString& t) { splash << t; });
    EXPECT_EQ(r.parametros, (QStringList{QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=vortexjam")}));
    EXPECT_EQ(splash, QStringList{QStringLiteral("Conectando com o Banco de Dados")});
    // The installation's own server user, when the settings name one.
    d.usuario = QStringLiteral("CONTAS");
    // SYSDBA is only the default; a non-empty usuario replaces it in user_name.
    EXPECT_EQ(MontarConexao(d, QString(), QString()).parametros,
              (QStringList{QStringLiteral("user_name=CONTAS"), QStringLiteral("password=vortexjam")}));
    d.usuario.clear();
    // An unknown type keeps whatever path was in force.
    d.tipoServidor = QStringLiteral("X");
    EXPECT_EQ(MontarConexao(d, QString(), QStringLiteral("anterior")).caminho, QStringLiteral("anterior"));
}

TEST(LerConexao, ReadsSectionDadosAndAsksForSetupOnlyWithoutFile) {
    RaizTemporaria raiz;
    int dialogos = 0;
    // With no ini file the setup callback runs once, the result is empty, and no file is created
    // as a side effect.
    const DadosConexao vazio = LerConexao([&] { ++dialogos; });
    EXPECT_EQ(dialogos, 1);
    EXPECT_TRUE(vazio.tipoServidor.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(ArquivoIni()));

    // The section is written as "dados" and read as DADOS, so section names are matched without
    // regard to case.
    GravarIni(QStringLiteral("dados"), QStringLiteral("Modo"), QStringLiteral("CLIENTE"));
    GravarIni(QStringLiteral("DADOS"), QStringLiteral("IP"), QStringLiteral("serv01:"));
    GravarIni(QStringLiteral("DADOS"), QStringLiteral("UNIDADE"), QStringLiteral("D:\\"));
    GravarIni(QStringLiteral("DADOS"), QStringLiteral("SENHA"), Codificar(QStringLiteral("abc"), ChaveConfiguracao));
    GravarIni(QStringLiteral("DADOS"), QStringLiteral("TIPOSERVIDOR"), QStringLiteral("W"));
    GravarIni(QStringLiteral("DADOS"), QStringLiteral("DIR"), QStringLiteral("\\talimar"));
    const DadosConexao d = LerConexao([&] { ++dialogos; });
    EXPECT_EQ(dialogos, 1);
    EXPECT_EQ(d.modo, QStringLiteral("CLIENTE"));
    const Conexao c = MontarConexao(d, CaminhoPadraoBanco);
    EXPECT_EQ(c.caminho, QStringLiteral("serv01:D:\\\\talimar\\Dados\\talimar.gdb"));
    EXPECT_EQ(c.parametros.last(), QStringLiteral("password=abc"));

    GravarIni(QStringLiteral("DADOS"), QStringLiteral("DATABASE"), QStringLiteral("outro:/x.fdb"));
    EXPECT_EQ(MontarConexao(d, CaminhoPadraoBanco).caminho, QStringLiteral("outro:/x.fdb"));
}

TEST(LerIni, MissingFileIsNotCreatedFirstWriteCreatesIt) {
    RaizTemporaria raiz;
    EXPECT_EQ(LerIni(QStringLiteral("CP"), QStringLiteral("MOSTRACH")), QString());
    EXPECT_FALSE(QFileInfo::exists(ArquivoIni()));
    GravarIni(QStringLiteral("CP"), QStringLiteral("MOSTRACH"), QStringLiteral("N"));
    EXPECT_EQ(ArquivoIni(), raiz.path() + QStringLiteral("/TALIMAR.Ini"));
    // Section and key are looked up in lower case here and still found.
    EXPECT_EQ(LerIni(QStringLiteral("cp"), QStringLiteral("mostrach")), QStringLiteral("N"));
}

TEST(ClassificarCaminho, LocalFileServerPathOrNeither) {
    struct Caso {
        const char* caminho;
        TipoCaminho tipo;
    };
    // As the cases show, a path starting with "/" is local even with a colon inside it, a host
    // followed by a colon and more text is a server path, and drive-letter paths, a bare host or a
    // bare file are neither.
    const Caso casos[] = {
        {"/home/maria/talimar.fdb", TipoCaminho::Local},
        {"/var/lib/firebird/3.0/data/a:b.fdb", TipoCaminho::Local},
        {"192.168.0.10:/var/lib/firebird/3.0/data/talimar.fdb", TipoCaminho::Servidor},
        {"serv01:C:\\\\talimar\\Dados\\talimar.gdb", TipoCaminho::Servidor},
        {"serv02://talimar/dados/talimar.gdb", TipoCaminho::Servidor},
        {"serv01/3051:/dados/talimar.fdb", TipoCaminho::Servidor},
        {"[::1]:/dados/talimar.fdb", TipoCaminho::Servidor},
        {"servidor:talimar", TipoCaminho::Servidor}, // an alias on the server
        {"C:\\\\talimar\\Dados\\talimar.gdb", TipoCaminho::Invalido},
        {"H:\\Talimar\\Dados\\Talimar.gdb", TipoCaminho::Invalido},
        {"://talimar/dados/talimar.gdb", TipoCaminho::Invalido},
        {"serv01:", TipoCaminho::Invalido},
        {"talimar.fdb", TipoCaminho::Invalido},
        {"dados/talimar.fdb", TipoCaminho::Invalido},
        {"", TipoCaminho::Invalido},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ClassificarCaminho(QString::fromLatin1(c.caminho)), c.tipo) << c.caminho;
}

} // namespace
