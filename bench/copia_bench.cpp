// Backup and restore of the 1,000,000-installment database through the program (Firebird's backup service,
// as "Cópia de Segurança" and --backup run it) against gbak run by hand on the same file: time and size, and
// the restored database checked to have the same counts and sums.
//
// Usage: copia_bench [--parcelas 1000000] [--servidor 127.0.0.1] [--senha ...] [--banco host:path]
// Needs the Firebird server of the test command and gbak (firebird3.0-utils).

#include "data/copiaseguranca.h"
#include "data/schema.h"
#include "platform/db/database.h"
#include "platform/db/script.h"
#include "semente_listas.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Returns the word after the option. It gives padrao when the option is absent or is the last
// argument.
QString argumento(const QStringList& args, const char* nome, const QString& padrao = {}) {
    const int i = int(args.indexOf(QString::fromLatin1(nome)));
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : padrao;
}

// The environment variable wins. Otherwise the password comes from the ISC_PASSWORD= line of the
// server's password file (13 is the length of that prefix), with quotes and spaces removed. The
// result is empty when neither source has it.
QString senhaDoServidor() {
    QString senha = QProcessEnvironment::systemEnvironment().value(u"CP_TEST_SERVER_PASSWORD"_s);
    if (!senha.isEmpty())
        return senha;
    QFile f(u"/etc/firebird/3.0/SYSDBA.password"_s);
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray& linha : f.readAll().split('\n'))
            if (linha.startsWith("ISC_PASSWORD="))
                senha = QString::fromUtf8(linha.mid(13)).remove(QLatin1Char('"')).trimmed();
    return senha;
}

double segundos(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

// gbak by hand, through the same server.
double gbak(const QStringList& args) {
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.start(u"gbak"_s, args);
    // Waits with no timeout. If gbak fails to start or exits non-zero, its output is printed and
    // the bench ends with code 2, so no time is taken from a failed run.
    if (!p.waitForFinished(-1) || p.exitCode() != 0) {
        std::fprintf(stderr, "gbak %s failed: %s\n", qPrintable(args.join(' ')),
                     qPrintable(QString::fromLocal8Bit(p.readAllStandardError() + p.readAllStandardOutput())));
        std::exit(2);
    }
    return segundos(t);
}

int rodar(const QStringList& args) {
    // Installment count for the seed, 1,000,000 by default; it is used only when a new database is
    // made.
    const long long parcelas = argumento(args, "--parcelas", u"1000000"_s).toLongLong();
    const QString servidor = argumento(args, "--servidor", u"127.0.0.1"_s);
    QString senha = argumento(args, "--senha");
    if (senha.isEmpty())
        senha = senhaDoServidor();
    QTemporaryDir pasta(QDir::tempPath() + u"/cp-copia-XXXXXX"_s);
    // The server writes the database and the backups into this folder, so its permissions are
    // widened for the server process.
    QFile::setPermissions(pasta.path(), QFileDevice::Permissions(0x7777));
    const auto aqui = [&](const char* nome) { return QDir(pasta.path()).filePath(QString::fromUtf8(nome)); };
    QString banco = argumento(args, "--banco");
    if (banco.isEmpty()) {
        // Without --banco, a database is created through the server under host:path and seeded.
        // sementeListas receives a tenth of the installment count, which is 100,000 for the
        // default.
        banco = servidor + QLatin1Char(':') + aqui("bench.fdb");
        QElapsedTimer t;
        t.start();
        schema::createDatabase(banco, false, u"SYSDBA"_s, senha);
        db::Database seed;
        seed.databaseName = banco;
        seed.params = {u"user_name=SYSDBA"_s, u"password="_s + senha};
        seed.open();
        db::runScript(&seed, sementeListas(int(parcelas / 10)), u"seed"_s);
        seed.close();
        std::printf("database %s: %lld installments seeded in %.1f s\n", qPrintable(banco), parcelas, segundos(t));
    }
    const copia::Acesso a{banco, u"SYSDBA"_s, senha};
    const QString arquivoBanco = QString(banco).section(QLatin1Char(':'), 1);
    std::printf("database file: %.1f MB\n", QFileInfo(arquivoBanco).size() / 1e6);
    std::fflush(stdout);

    QElapsedTimer t;
    t.start();
    // The progress callback ignores the progress and returns true each time.
    const copia::Copia c = copia::fazerCopia(a, aqui("programa.fbk"), [](const copia::Progresso&) { return true; });
    const double backupPrograma = segundos(t);
    const QString restaurado = servidor + QLatin1Char(':') + aqui("programa-restaurado.fdb");
    t.restart();
    const copia::Resumo r = copia::restaurar(a, c.arquivo, restaurado, [](const copia::Progresso&) { return true; });
    const double restorePrograma = segundos(t); // includes the verification (counts, sums, validation)

    const QString usuario = u"SYSDBA"_s;
    // gbak goes through the server's service manager (-se), so it reads and writes the same paths
    // the server sees, as the program's backup does.
    const double backupGbak = gbak({u"-b"_s, u"-user"_s, usuario, u"-password"_s, senha, u"-se"_s,
                                    servidor + u":service_mgr"_s, arquivoBanco, aqui("gbak.fbk")});
    const double restoreGbak = gbak({u"-c"_s, u"-user"_s, usuario, u"-password"_s, senha, u"-se"_s,
                                     servidor + u":service_mgr"_s, aqui("gbak.fbk"), aqui("gbak-restaurado.fdb")});

    t.restart();
    // The live database is summarized after both backups and restores, and the restored summary r
    // is compared with it. The printed time covers this summary alone.
    const copia::Resumo original = copia::resumir(a);
    const double resumo = segundos(t);
    const QStringList d = copia::diferencas(original, r);
    std::printf("\n| | program (service API) | gbak by hand |\n|---|---|---|\n");
    std::printf("| backup | %.1f s | %.1f s |\n", backupPrograma, backupGbak);
    std::printf("| restore | %.1f s (with verification) | %.1f s |\n", restorePrograma, restoreGbak);
    std::printf("| backup size | %.1f MB | %.1f MB |\n", c.bytes / 1e6, QFileInfo(aqui("gbak.fbk")).size() / 1e6);
    std::printf("\ncounts and sums of the live database read in %.1f s; restored database: %s; validation: %s\n",
                resumo, d.isEmpty() ? "same counts and sums" : qPrintable(d.join(u"; "_s)),
                r.errosValidacao.isEmpty() ? "no errors" : qPrintable(r.errosValidacao.join(u"; "_s)));
    // Returns 0 when the restored counts and sums match and validation found nothing, and 1
    // otherwise.
    return d.isEmpty() && r.errosValidacao.isEmpty() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Anything the backup, restore or summary throws ends the run with code 2, as a failed gbak
    // does.
    try {
        return rodar(app.arguments());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
}
