// "contas-pagar --criar-banco": a database file of this workstation or one on a server, and failures told in
// the server's words.

#include "common/configuracaolocal.h"
#include "common/raiztemporaria.h"
#include "common/utilitarios.h"
#include "data/schema.h"
#include "platform/db/statement.h"
#include "support/testdb.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Sets or clears an environment variable for the life of the object.
class Variavel {
public:
    // Saves the current value, and whether the variable was set at all, before changing it. The
    // destructor can then put back exactly that state, unset included.
    Variavel(const char* nome, const std::optional<QString>& valor)
        : nome_(nome), antes_(qgetenv(nome)), tinha_(qEnvironmentVariableIsSet(nome)) {
        if (valor)
            qputenv(nome, valor->toUtf8());
        else
            qunsetenv(nome);
    }
    ~Variavel() {
        if (tinha_)
            qputenv(nome_, antes_);
        else
            qunsetenv(nome_);
    }

private:
    // Keeps the pointer as given, so the name must outlive the object; each Variavel here is given
    // a string literal.
    const char* nome_;
    QByteArray antes_;
    bool tinha_;
};

// Runs the create command with the arguments the command line would pass: the program name,
// --criar-banco and the path.
schema::ResultadoCriacao criar(const QString& caminho) {
    return schema::criarPelaLinhaDeComando({QStringLiteral("contas-pagar"), QStringLiteral("--criar-banco"), caminho});
}

// A folder the server process can write into.
QString pastaDoServidor() {
    const QString dir = QDir(testing_support::scratchDir()).filePath(QStringLiteral("server"));
    QDir().mkpath(dir);
    QFile::setPermissions(testing_support::scratchDir(), QFileDevice::Permissions(0x7777));
    QFile::setPermissions(dir, QFileDevice::Permissions(0x7777));
    return dir;
}

} // namespace

TEST(CriarBanco, SenhaDoAmbienteOuDoArquivoDeConfiguracao) {
    struct Caso {
        const char* senhaIni; // nullptr: no settings file
        std::optional<QString> iscUser, iscPassword;
        const char* usuario;
        const char* senha;
    };
    // Rules traced by the cases: with nothing set, the defaults apply; the settings password
    // replaces the default; a non-empty ISC_PASSWORD replaces the settings password; ISC_USER
    // replaces the user.
    const Caso casos[] = {
        {nullptr, std::nullopt, std::nullopt, "SYSDBA", "masterkey"},
        {"segredo", std::nullopt, std::nullopt, "SYSDBA", "segredo"},
        {"segredo", std::nullopt, QStringLiteral("doambiente"), "SYSDBA", "doambiente"},
        {nullptr, QStringLiteral("ADMIN"), QStringLiteral("doambiente"), "ADMIN", "doambiente"},
        {"segredo", QString(), QString(), "SYSDBA", "segredo"}, // set but empty counts as not set
    };
    for (const Caso& c : casos) {
        // Each case gets its own temporary root, so a password saved by one case does not carry
        // over to the next.
        RaizTemporaria raiz;
        if (c.senhaIni)
            GravarIni(QStringLiteral("DADOS"), QStringLiteral("SENHA"),
                      Codificar(QString::fromUtf8(c.senhaIni), ChaveConfiguracao));
        // Both variables are put back at the end of each pass, so no case sees another's
        // environment.
        Variavel u("ISC_USER", c.iscUser);
        Variavel p("ISC_PASSWORD", c.iscPassword);
        const auto r = schema::credenciaisCriacao();
        EXPECT_EQ(r.usuario, QString::fromLatin1(c.usuario)) << c.senhaIni;
        EXPECT_EQ(r.senha, QString::fromLatin1(c.senha)) << c.senhaIni;
    }
}

TEST(CriarBanco, ArquivoLocalComOEsquemaInteiro) {
    RaizTemporaria raiz;
    const QString caminho = QDir(raiz.path()).filePath(QStringLiteral("talimar.fdb"));
    const auto r = criar(caminho);
    EXPECT_EQ(r.codigo, 0) << r.texto.toStdString();
    // On success the text is the fixed message followed by the path, and the code is 0.
    EXPECT_EQ(r.texto, QStringLiteral("Banco de dados criado: ") + caminho);
    auto banco = testing_support::connect(caminho);
    // The new database reports the current schema version, so it was created with the whole
    // schema.
    EXPECT_EQ(schema::databaseVersion(banco.get()), schema::currentVersion());
}

// Every failure says why, in the server's words after the program's own.
TEST(CriarBanco, FalhaDizOMotivo) {
    RaizTemporaria raiz;
    struct Caso {
        QString caminho;
        const char* motivo; // part of the server's text
    };
    const Caso casos[] = {
        // Nothing listens on port 1: the host does not answer.
        {QStringLiteral("127.0.0.1/1:/srv/dados/talimar.fdb"), "Unable to complete network request"},
        {QDir(raiz.path()).filePath(QStringLiteral("nao/existe/talimar.fdb")), "No such file or directory"},
    };
    for (const Caso& c : casos) {
        const auto r = criar(c.caminho);
        EXPECT_EQ(r.codigo, 1) << c.caminho.toStdString();
        const QStringList linhas = r.texto.split(QLatin1Char('\n'));
        ASSERT_GE(linhas.size(), 2) << r.texto.toStdString();
        // The first line is the program's own message naming the path. The server's text follows
        // on the later lines.
        EXPECT_EQ(linhas[0], QStringLiteral("Não foi possível criar o banco de dados \"%1\".").arg(c.caminho));
        EXPECT_TRUE(r.texto.contains(QString::fromLatin1(c.motivo))) << r.texto.toStdString();
        // A failed create leaves no file at the path.
        EXPECT_FALSE(QFile::exists(c.caminho));
    }
    // Without a path the command returns code 2 and a text that starts with the usage line.
    const auto uso = schema::criarPelaLinhaDeComando({QStringLiteral("contas-pagar"), QStringLiteral("--criar-banco")});
    EXPECT_EQ(uso.codigo, 2);
    EXPECT_TRUE(uso.texto.startsWith(QStringLiteral("Uso: contas-pagar --criar-banco"))) << uso.texto.toStdString();
}

class CriarBancoNoServidor : public ::testing::Test {
protected:
    void SetUp() override { CP_REQUIRE_TEST_SERVER(server); }
    // Returns host:path for a new file in the folder the server can write. Twelve characters of a
    // random UUID keep the names apart between tests.
    QString novoCaminho() {
        return server.host + QLatin1Char(':') +
               QDir(pastaDoServidor())
                   .filePath(QStringLiteral("criar-") + QUuid::createUuid().toString(QUuid::Id128).left(12) +
                             QStringLiteral(".fdb"));
    }
    testing_support::Server server;
    RaizTemporaria raiz;
};

TEST_F(CriarBancoNoServidor, SenhaErradaDizOMotivoESenhaCertaCria) {
    // ISC_USER stays unset for the whole test, so the user never comes from the environment here.
    Variavel u("ISC_USER", std::nullopt);
    {
        Variavel p("ISC_PASSWORD", QStringLiteral("nao-eh-a-senha"));
        const QString caminho = novoCaminho();
        const auto r = criar(caminho);
        EXPECT_EQ(r.codigo, 1);
        EXPECT_TRUE(r.texto.startsWith(QStringLiteral("Não foi possível criar o banco de dados \"%1\".").arg(caminho)));
        EXPECT_TRUE(r.texto.contains(QStringLiteral("password"))) << "the server's words: " << r.texto.toStdString();
        // The failure text also names ISC_PASSWORD, the variable the wrong password came from in
        // this block.
        EXPECT_TRUE(r.texto.contains(QStringLiteral("ISC_PASSWORD"))) << r.texto.toStdString();
    }
    // The password of the settings file, as the workstations use it.
    GravarIni(QStringLiteral("DADOS"), QStringLiteral("SENHA"), Codificar(server.password, ChaveConfiguracao));
    // With ISC_PASSWORD cleared, the password saved in the settings is the one used.
    Variavel p("ISC_PASSWORD", std::nullopt);
    const QString caminho = novoCaminho();
    const auto r = schema::criarPelaLinhaDeComando(
        {QStringLiteral("contas-pagar"), QStringLiteral("--criar-banco"), caminho, QStringLiteral("--exemplo")});
    ASSERT_EQ(r.codigo, 0) << r.texto.toStdString();
    auto banco = testing_support::connectServer(server, caminho);
    EXPECT_EQ(schema::databaseVersion(banco.get()), schema::currentVersion());
    db::Transaction t(banco.get());
    // --exemplo adds the sample rows, so USUARIOS is not empty.
    EXPECT_GT(db::selectSql(&t, QStringLiteral("SELECT CODUSUARIO FROM USUARIOS")).size(), 0u) << "with the sample";
}
