// Backups and restores through Firebird's backup service: what comes back is what went in, a cancelled or
// failed backup leaves nothing, a restore never lands on an existing database.

#include "common/configuracaolocal.h"
#include "common/raiztemporaria.h"
#include "data/copiaseguranca.h"
#include "platform/db/script.h"
#include "platform/db/statement.h"
#include "support/testdb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Builds the access for a database path with the administrator user and the fixed password used by
// the local tests. The server tests use CopiaNoServidor::acesso instead, which takes the password
// from the test server.
copia::Acesso local(const QString& banco) {
    return copia::Acesso{banco, QStringLiteral("SYSDBA"), QStringLiteral("masterkey")};
}

// Returns a new folder under the scratch dir. Its name is nome plus the first eight characters of
// a random UUID, so repeated runs and different tests do not write into the same folder.
QString pastaNova(const QString& nome) {
    const QString p =
        QDir(testing_support::scratchDir()).filePath(nome + QUuid::createUuid().toString(QUuid::Id128).left(8));
    QDir().mkpath(p);
    // The server writes there as its own user.
    QFile::setPermissions(testing_support::scratchDir(), QFileDevice::Permissions(0x7777));
    // The new folder gets the same wide permissions as the scratch root. Opening only the inner
    // folder would not be enough, because the server must also pass through its parent to reach
    // it.
    QFile::setPermissions(p, QFileDevice::Permissions(0x7777));
    return p;
}

// Enough rows that the engine reports progress several times before it is done.
const char* kVolume = R"(
CREATE TABLE CONTA (ID INTEGER NOT NULL PRIMARY KEY, VALOR DOUBLE PRECISION);
CREATE TABLE PARTE (ID INTEGER NOT NULL, CONTA INTEGER NOT NULL, VALOR NUMERIC(18,2));
CREATE GENERATOR GEN_CONTA;
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 0;
BEGIN
  WHILE (I < 60000) DO BEGIN
    I = I + 1;
    INSERT INTO CONTA VALUES (:I, 100);
    INSERT INTO PARTE VALUES (:I * 4, :I, 25);
    INSERT INTO PARTE VALUES (:I * 4 + 1, :I, 25);
    INSERT INTO PARTE VALUES (:I * 4 + 2, :I, 25);
    INSERT INTO PARTE VALUES (:I * 4 + 3, :I, 25);
  END
END^
SET TERM ; ^
SET GENERATOR GEN_CONTA TO 60000;
)";

} // namespace

// Backs up the sample database at a fixed moment, then restores it into the same folder. It checks
// the file name, the reported size, that progress ends at 100, and that row counts and column sums
// match between the original and the copy.
TEST(CopiaSeguranca, CopiaERestauracaoDoBancoDeExemploTrazemAsMesmasContagensESomas) {
    const QString banco = testing_support::freshSchemaDatabase(true);
    const QString pasta = pastaNova(QStringLiteral("copias"));
    // A fixed moment, so the whole expected file name is known in advance.
    const QDateTime quando(QDate(2026, 12, 13), QTime(7, 35, 12));
    std::vector<copia::Progresso> passos;
    const copia::Copia c = copia::fazerCopia(
        local(banco), pasta,
        [&](const copia::Progresso& p) {
            // Reports with percentual -2 are left out, so the last kept step is the one checked
            // for 100. Returning true lets the backup go on.
            if (p.percentual != -2)
                passos.push_back(p);
            return true;
        },
        quando);
    // completeBaseName drops only the last suffix, so talimar.fdb gives talimar. The expected name
    // is then base, an underscore, the date as YYYY-MM-DD, an underscore, the time as HHhMMmSSs,
    // and .fbk, all taken from quando.
    const QString base = QFileInfo(banco).completeBaseName();
    EXPECT_EQ(QDir(pasta).filePath(base + QStringLiteral("_2026-12-13_07h35m12s.fbk")), c.arquivo);
    // The size reported in c.bytes must equal the size of the file on disk.
    EXPECT_EQ(QFileInfo(c.arquivo).size(), c.bytes);
    ASSERT_FALSE(passos.empty());
    EXPECT_EQ(100, passos.back().percentual);

    // The original summary is taken after the backup. Nothing writes to this database in between,
    // so both summaries describe the same data.
    const copia::Resumo original = copia::resumir(local(banco));
    const QString novo = QDir(pasta).filePath(QStringLiteral("restaurado.fdb"));
    // restaurar returns the summary of the new database with the engine's validation result.
    // diferencas compares that summary against the original, table by table.
    const copia::Resumo restaurado = copia::restaurar(local(banco), c.arquivo, novo);
    EXPECT_TRUE(restaurado.validado);
    EXPECT_TRUE(restaurado.errosValidacao.isEmpty()) << restaurado.errosValidacao.join('\n').toStdString();
    EXPECT_TRUE(copia::diferencas(original, restaurado).isEmpty())
        << copia::diferencas(original, restaurado).join('\n').toStdString();
    // The sample has money in it: the comparison is not of empty tables.
    bool temDinheiro = false;
    // Looks for a positive sum in any column of PARCELASCONTAS. Two summaries of empty tables
    // would also compare equal, so this shows real amounts went through.
    for (const auto& t : original.tabelas)
        if (t.nome == QLatin1String("PARCELASCONTAS"))
            for (const auto& [coluna, soma] : t.somas)
                temDinheiro = temDinheiro || soma > 0;
    EXPECT_TRUE(temDinheiro);
    // The readable text of the summary must report that the engine's validation found no error.
    EXPECT_TRUE(copia::textoDoResumo(restaurado).contains(QStringLiteral("Validação do Firebird: nenhum erro.")));
}

TEST(CopiaSeguranca, DiferencasNomeiamTabelaEColuna) {
    copia::Resumo a, b;
    a.tabelas = {{QStringLiteral("PARCELASCONTAS"), 3, {{QStringLiteral("VALOR"), 300.0}}},
                 {QStringLiteral("CHEQUES"), 1, {}}};
    b.tabelas = {{QStringLiteral("PARCELASCONTAS"), 2, {{QStringLiteral("VALOR"), 200.004}}}};
    const QStringList d = copia::diferencas(a, b);
    // Three differences are expected: CHEQUES is missing from b, and PARCELASCONTAS differs in
    // both its sum and its row count. The missing table comes first, and within a table the sum
    // comes before the count.
    ASSERT_EQ(3, d.size()) << d.join('\n').toStdString();
    EXPECT_EQ(QStringLiteral("CHEQUES: a tabela não existe"), d[0]);
    // Sums are printed with two decimals and a decimal comma, so 200.004 reads 200,00.
    EXPECT_EQ(QStringLiteral("PARCELASCONTAS.VALOR: soma 200,00 em vez de 300,00"), d[1]);
    EXPECT_EQ(QStringLiteral("PARCELASCONTAS: 2 linhas em vez de 3"), d[2]);
    // b now has the same row count as a and a sum only 0.004 above it; with CHEQUES appended it
    // also has both tables.
    b.tabelas[0] = {QStringLiteral("PARCELASCONTAS"), 3, {{QStringLiteral("VALOR"), 300.004}}};
    b.tabelas.append({QStringLiteral("CHEQUES"), 1, {}});
    EXPECT_TRUE(copia::diferencas(a, b).isEmpty()); // to the cent
}

TEST(CopiaSeguranca, CopiaCanceladaNaoDeixaArquivo) {
    const QString banco = testing_support::freshDatabase(QString::fromUtf8(kVolume));
    const QString pasta = pastaNova(QStringLiteral("cancelada"));
    // avisos counts progress texts that mention records written. From the first such text on, the
    // callback returns false, which makes fazerCopia throw Cancelada.
    int avisos = 0;
    EXPECT_THROW(copia::fazerCopia(local(banco), pasta,
                                   [&](const copia::Progresso& p) {
                                       // Stops once the engine is writing rows.
                                       if (p.texto.contains(QStringLiteral("records written")))
                                           ++avisos;
                                       return avisos == 0;
                                   }),
                 copia::Cancelada);
    // Exactly one such report reaches the callback, so no progress is delivered after the callback
    // first returns false.
    EXPECT_EQ(1, avisos);
    // The partly written backup must be gone, leaving the folder with no file at all. If any
    // remain, their names are printed.
    EXPECT_TRUE(QDir(pasta).entryList(QDir::Files).isEmpty()) << QDir(pasta).entryList().join(' ').toStdString();
    // The database is as it was and a new backup works.
    EXPECT_EQ(60000, copia::resumir(local(banco)).tabelas.at(0).linhas);
    // A full backup into the same folder works right after the cancelled one.
    EXPECT_NO_THROW(copia::fazerCopia(local(banco), pasta));
}

TEST(CopiaSeguranca, RestauracaoSobreNomeExistenteERecusada) {
    const QString banco = testing_support::freshSchemaDatabase(true);
    const QString outro = testing_support::freshSchemaDatabase(false);
    const QString pasta = pastaNova(QStringLiteral("recusa"));
    const copia::Copia c = copia::fazerCopia(local(banco), pasta);
    // The other database's size is kept so the end of the test can show that the refused restores
    // left it untouched.
    const qint64 tamanhoOutro = QFileInfo(outro).size();
    struct Caso {
        QString destino;
        const char* motivo;
    };
    // Three destinations, each refused with its own message: the database the backup came from,
    // another database that already exists, and an empty name.
    const Caso casos[] = {
        {banco, "nunca grava sobre o banco de dados em uso"},
        {outro, "Já existe um banco de dados"},
        {QString(), "Informe o nome"},
    };
    // Each restore must throw Falha. Reaching ADD_FAILURE means the restore went through.
    for (const Caso& caso : casos) {
        try {
            copia::restaurar(local(banco), c.arquivo, caso.destino);
            ADD_FAILURE() << "restored over " << caso.destino.toStdString();
        } catch (const copia::Falha& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(caso.motivo))) << e.what();
        }
    }
    // outro keeps its size and still has tables, so each refusal came before anything was written
    // over it.
    EXPECT_EQ(tamanhoOutro, QFileInfo(outro).size());
    EXPECT_FALSE(copia::resumir(local(outro)).tabelas.isEmpty());
}

TEST(CopiaSeguranca, FalhasDizemPorQueEmPortugues) {
    struct Caso {
        const char* servidor;
        const char* esperado;
    };
    // Each case pairs an engine message with a fragment of the Portuguese explanation expected for
    // it. Only the last case uses the path passed in: its explanation names the folder of
    // /srv/copias/x.fbk, which is /srv/copias.
    const Caso casos[] = {
        {"free disk space exhausted\n-Exiting before completion due to errors", "Não há espaço livre no disco"},
        {"cannot open backup file /srv/copias/x.fbk", "não tem permissão para gravar"},
        {"Unable to complete network request to host \"serv\".\n-Failed to establish a connection.",
         "não pôde ser alcançado"},
        {"Your user name and password are not defined. Ask your database administrator", "usuário ou a senha"},
        {"database /srv/talimar.fdb already exists.  To replace it, use the -REP switch", "Já existe"},
        {"expected backup description record", "não é uma cópia de segurança válida"},
        {"open O_CREAT: Permission denied", "Sem permissão para gravar em \"/srv/copias\""},
    };
    for (const Caso& c : casos) {
        const QString t = copia::explicarFalha(QString::fromUtf8(c.servidor), QStringLiteral("/srv/copias/x.fbk"));
        EXPECT_TRUE(t.contains(QString::fromUtf8(c.esperado))) << c.servidor << " -> " << t.toStdString();
        // The engine's own text, trimmed, must also appear in the result. The explanation adds to
        // that text and replaces none of it.
        EXPECT_TRUE(t.contains(QString::fromUtf8(c.servidor).trimmed())) << "keeps the engine's words";
    }
}

TEST(CopiaSeguranca, CopiaNumaPastaSemPermissaoOuInexistenteFalhaSemArquivo) {
    const QString banco = testing_support::freshSchemaDatabase(false);
    try {
        // The folder under /proc does not exist and cannot be created, so the backup fails and the
        // message names the folder.
        copia::fazerCopia(local(banco), QStringLiteral("/proc/nao-existe/copias"));
        ADD_FAILURE() << "backup into /proc";
    } catch (const copia::Falha& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("/proc/nao-existe"))) << e.what();
    }
    try {
        // A database path that does not exist also fails, and the message names that database.
        copia::fazerCopia(local(QStringLiteral("/nao/existe/talimar.fdb")), pastaNova(QStringLiteral("x")));
        ADD_FAILURE() << "backup of a missing database";
    } catch (const copia::Falha& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("/nao/existe/talimar.fdb"))) << e.what();
    }
}

TEST(CopiaSeguranca, AutomaticaUmaVezPorDiaNaEstacaoEscolhida) {
    const QDateTime agora(QDate(2026, 12, 13), QTime(8, 0));
    struct Caso {
        bool automatica;
        QDateTime ultima;
        bool devida;
    };
    // Off is not due. On with no earlier backup is due. An hour since the last one is not due, a
    // day since is due, and a last time in the future is also due.
    const Caso casos[] = {
        {false, QDateTime(), false},     {true, QDateTime(), true},      {true, agora.addSecs(-3600), false},
        {true, agora.addDays(-1), true}, {true, agora.addDays(2), true}, // a clock set back
    };
    for (const Caso& c : casos) {
        copia::Configuracao conf;
        conf.automatica = c.automatica;
        conf.ultima = c.ultima;
        EXPECT_EQ(c.devida, copia::automaticaDevida(conf, agora)) << c.ultima.toString().toStdString();
    }
    // With raiz in place, lerConfiguracao finds no saved settings and returns the defaults:
    // automatic backup off and seven copies kept.
    RaizTemporaria raiz;
    EXPECT_FALSE(copia::lerConfiguracao().automatica); // off unless set
    EXPECT_EQ(7, copia::lerConfiguracao().manter);
}

TEST(CopiaSeguranca, AutomaticaGuardaAsUltimasNEApagaAsVelhasSoDepoisDaNova) {
    RaizTemporaria raiz;
    const QString banco = testing_support::freshSchemaDatabase(false);
    const QString pasta = pastaNova(QStringLiteral("auto"));
    const QString base = QFileInfo(banco).completeBaseName();
    // Three earlier backups of this database, one per day and all older than the new one. Below
    // them, a backup of another database is added, which pruning must not touch.
    for (const char* dia : {"2026-12-10", "2026-12-11", "2026-12-12"}) {
        QFile f(QDir(pasta).filePath(base + QLatin1Char('_') + QString::fromLatin1(dia) +
                                     QStringLiteral("_07h00m00s.fbk")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QFile alheio(QDir(pasta).filePath(QStringLiteral("outro_2026-12-01_07h00m00s.fbk")));
    ASSERT_TRUE(alheio.open(QIODevice::WriteOnly));
    alheio.close();
    copia::Configuracao c;
    c.automatica = true;
    // Keep the two newest backups of this database.
    c.manter = 2;
    c.pasta = pasta;
    copia::gravarConfiguracao(c);

    // A failed backup deletes nothing.
    EXPECT_THROW(copia::fazerAutomatica(local(banco + QStringLiteral(".sumiu")), QDateTime::currentDateTime()),
                 copia::Falha);
    // All four files are still there and ultima is still unset, because a failed automatic backup
    // neither prunes nor records a time.
    EXPECT_EQ(4, QDir(pasta).entryList(QDir::Files).size());
    EXPECT_FALSE(copia::lerConfiguracao().ultima.isValid());

    const QDateTime agora(QDate(2026, 12, 13), QTime(7, 0));
    // The new backup is written first. Of the four files that then belong to this database, the
    // two oldest are deleted and reported in r.apagadas, in name order.
    const copia::ResultadoAutomatica r = copia::fazerAutomatica(local(banco), agora);
    EXPECT_TRUE(r.aviso.isEmpty());
    EXPECT_EQ(QStringList({base + QStringLiteral("_2026-12-10_07h00m00s.fbk"),
                           base + QStringLiteral("_2026-12-11_07h00m00s.fbk")}),
              r.apagadas);
    // Sorted by name, the folder holds the two newest backups of this database and the file of the
    // other one, untouched.
    EXPECT_EQ(QStringList({base + QStringLiteral("_2026-12-12_07h00m00s.fbk"),
                           base + QStringLiteral("_2026-12-13_07h00m00s.fbk"),
                           QStringLiteral("outro_2026-12-01_07h00m00s.fbk")}),
              QDir(pasta).entryList(QDir::Files, QDir::Name));
    // ultima is saved with the time passed in, so an hour later the next automatic backup is not
    // yet due.
    EXPECT_EQ(agora, copia::lerConfiguracao().ultima);
    EXPECT_FALSE(copia::automaticaDevida(copia::lerConfiguracao(), agora.addSecs(3600)));
}

TEST(CopiaSeguranca, LinhaDeComando) {
    RaizTemporaria raiz;
    const QString banco = testing_support::freshSchemaDatabase(false);
    // The database path goes into the settings under DADOS/DATABASE. The first command below has
    // no --banco and still backs up this database.
    GravarIni(QStringLiteral("DADOS"), QStringLiteral("DATABASE"), banco);
    const QString pasta = pastaNova(QStringLiteral("cli"));
    // With a folder as the argument, one .fbk file is created inside it and the exit code is 0.
    const auto r = copia::backupPelaLinhaDeComando({QStringLiteral("contas-pagar"), QStringLiteral("--backup"), pasta});
    EXPECT_EQ(0, r.codigo) << r.texto.toStdString();
    EXPECT_EQ(1, QDir(pasta).entryList({QStringLiteral("*.fbk")}, QDir::Files).size());
    // With a file path and --banco, the backup is written to exactly that name.
    const QString arquivo = QDir(pasta).filePath(QStringLiteral("manual.fbk"));
    const auto r2 = copia::backupPelaLinhaDeComando(
        {QStringLiteral("contas-pagar"), QStringLiteral("--backup"), arquivo, QStringLiteral("--banco"), banco});
    EXPECT_EQ(0, r2.codigo) << r2.texto.toStdString();
    EXPECT_TRUE(QFileInfo::exists(arquivo));
    // Never over a file that exists.
    EXPECT_EQ(1, copia::backupPelaLinhaDeComando({QStringLiteral("x"), QStringLiteral("--backup"), arquivo}).codigo);
    // --backup with nothing after it gives code 2, apart from the code 1 of a refused or failed
    // backup.
    EXPECT_EQ(2, copia::backupPelaLinhaDeComando({QStringLiteral("x"), QStringLiteral("--backup")}).codigo);
}

// Tests that need the test server. SetUp runs CP_REQUIRE_TEST_SERVER on server, and acesso builds
// credentials with that server's password.
class CopiaNoServidor : public ::testing::Test {
protected:
    void SetUp() override { CP_REQUIRE_TEST_SERVER(server); }
    copia::Acesso acesso(const QString& banco) const {
        return copia::Acesso{banco, QStringLiteral("SYSDBA"), server.password};
    }
    testing_support::Server server;
};

TEST_F(CopiaNoServidor, CopiaFeitaEnquantoOutraConexaoGravaRestauraUmBancoConsistente) {
    const QString banco = testing_support::freshServerDatabase(server, QString::fromUtf8(kVolume));
    const QString pasta = pastaNova(QStringLiteral("srv"));
    // parar stops the writer thread, and gravadas counts its commits. Both are shared between the
    // writer and this thread, and the backup callback reads gravadas, so both are atomic.
    std::atomic<bool> parar{false};
    std::atomic<int> gravadas{0};
    // Each pass commits one account of 100 and its four parts of 25 in a single transaction. A
    // consistent snapshot therefore has four parts per account and equal sums in the two tables.
    std::thread escritor([&] {
        // Another workstation: each commit adds an account of 100 and its four parts of 25.
        auto d = testing_support::connectServer(server, banco);
        while (!parar) {
            db::Transaction tr(d.get(), QStringLiteral("escritor"));
            const int id =
                db::executeSql(&tr, QStringLiteral("SELECT GEN_ID(GEN_CONTA, 1) FROM RDB$DATABASE")).at(0).toInt();
            db::executeSql(&tr, QStringLiteral("INSERT INTO CONTA VALUES (?, 100)"), {id});
            for (int k = 0; k < 4; ++k)
                db::executeSql(&tr, QStringLiteral("INSERT INTO PARTE VALUES (?, ?, 25)"), {id * 4 + k, id});
            tr.commit();
            ++gravadas;
        }
    });
    // Waits for three commits, so the writer is running before the backup starts.
    while (gravadas < 3)
        std::this_thread::yield();
    copia::Copia c;
    int antes = -1;
    // If the backup throws, the writer is stopped and joined before rethrowing. Destroying a
    // still-joinable std::thread calls std::terminate.
    try {
        c = copia::fazerCopia(acesso(banco), pasta, [&](const copia::Progresso& p) {
            // The engine is reading rows: the other workstation commits more meanwhile.
            if (antes < 0 && p.texto.contains(QStringLiteral("records written"))) {
                antes = gravadas;
                while (gravadas < antes + 20)
                    std::this_thread::yield();
            }
            return true;
        });
    } catch (...) {
        parar = true;
        escritor.join();
        throw;
    }
    parar = true;
    escritor.join();
    // antes of at least 3 shows that the pause happened, and that it came after the first commits.
    EXPECT_GE(antes, 3);

    // The restore target is given as host:path, so the server writes the new file itself.
    const QString novo = server.host + QLatin1Char(':') + QDir(pasta).filePath(QStringLiteral("restaurado.fdb"));
    const copia::Resumo r = copia::restaurar(acesso(banco), c.arquivo, novo);
    EXPECT_TRUE(r.errosValidacao.isEmpty()) << r.errosValidacao.join('\n').toStdString();
    // Two tables, CONTA and PARTE. Every account of 100 has four parts of 25, so both the row
    // counts and the sums must agree.
    ASSERT_EQ(2, r.tabelas.size());
    const copia::Tabela& conta = r.tabelas[0];
    const copia::Tabela& parte = r.tabelas[1];
    // At least the 60000 rows of kVolume, plus whatever the writer committed before the snapshot.
    EXPECT_GE(conta.linhas, 60000);
    EXPECT_EQ(conta.linhas * 4, parte.linhas);
    EXPECT_DOUBLE_EQ(conta.somas.at(0).second, parte.somas.at(0).second);
    // The same snapshot as far as the writer's commits go: none half in.
    auto d = testing_support::connectServer(server, novo);
    db::Transaction tr(d.get());
    EXPECT_TRUE(
        db::selectSql(&tr, QStringLiteral("SELECT CONTA FROM PARTE GROUP BY CONTA HAVING COUNT(*) <> 4")).empty());
}

TEST_F(CopiaNoServidor, CopiaCanceladaNoServidorNaoDeixaArquivoEFalhaDeRedeEDita) {
    const QString banco = testing_support::freshServerDatabase(server, QString::fromUtf8(kVolume));
    const QString pasta = pastaNova(QStringLiteral("srvcancel"));
    // This callback cancels at the first progress text that mentions records.
    EXPECT_THROW(
        copia::fazerCopia(acesso(banco), pasta,
                          [](const copia::Progresso& p) { return !p.texto.contains(QStringLiteral("records")); }),
        copia::Cancelada);
    EXPECT_TRUE(QDir(pasta).entryList(QDir::Files).isEmpty());

    const QString restaurado = server.host + QLatin1Char(':') + QDir(pasta).filePath(QStringLiteral("r.fdb"));
    // A restore over the live database or an existing one is refused on the server as well.
    const copia::Copia c = copia::fazerCopia(acesso(banco), pasta);
    // Restoring onto the very database the backup came from is refused.
    EXPECT_THROW(copia::restaurar(acesso(banco), c.arquivo, banco), copia::Falha);
    // The first restore to r.fdb succeeds. The second, to the same name, must fail with Já existe.
    copia::restaurar(acesso(banco), c.arquivo, restaurado);
    try {
        copia::restaurar(acesso(banco), c.arquivo, restaurado);
        ADD_FAILURE() << "restored over an existing database";
    } catch (const copia::Falha& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("Já existe"))) << e.what();
    }
    // Nobody answers on this port.
    try {
        // The host/port:path form points at port 3999 of this machine. The failure must come out
        // as the Portuguese text about a server that could not be reached.
        copia::fazerCopia(
            copia::Acesso{QStringLiteral("127.0.0.1/3999:") + QDir(pasta).filePath(QStringLiteral("x.fdb")),
                          QStringLiteral("SYSDBA"), server.password},
            QStringLiteral("/tmp"));
        ADD_FAILURE() << "backup without a server";
    } catch (const copia::Falha& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("não pôde ser alcançado"))) << e.what();
    }
}
