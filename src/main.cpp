#include "app/inicio.h"
#include "common/versao.h"
#include "data/copiaseguranca.h"
#include "data/importacaonfe.h"
#include "data/privilegios.h"
#include "data/schema.h"
#include "platform/ui/application.h"

#include <QCoreApplication>
#include <QLocale>
#include <QSocketNotifier>
#include <QTextStream>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// "--criar-banco <arquivo ou servidor:caminho> [--exemplo]": creates a database with the schema (and the
// sample rows) and ends, without any window.
// With "--usuario NOME" the database's own Firebird user is created and granted what the program needs.
int criarBanco(int argc, char** argv) {
    QCoreApplication core(argc, argv);
    const auto r = schema::criarPelaLinhaDeComando(core.arguments());
    QTextStream(r.codigo == 0 ? stdout : stderr) << r.texto << Qt::endl;
    if (r.codigo != 0 || !core.arguments().contains(QStringLiteral("--usuario")))
        return r.codigo;
    const auto u = privilegios::concederPelaLinhaDeComando(core.arguments(), true);
    QTextStream(u.codigo == 0 ? stdout : stderr) << u.texto << Qt::endl;
    return u.codigo;
}

// "--conceder <servidor:caminho> --usuario NOME": the same user and grants on an existing database.
int conceder(int argc, char** argv) {
    QCoreApplication core(argc, argv);
    const auto u = privilegios::concederPelaLinhaDeComando(core.arguments(), false);
    QTextStream(u.codigo == 0 ? stdout : stderr) << u.texto << Qt::endl;
    return u.codigo;
}

// "--backup <pasta ou arquivo.fbk> [--banco <caminho>]": a backup for scripts and cron, without any window.
int copiaDeSeguranca(int argc, char** argv) {
    QCoreApplication core(argc, argv);
    const auto r = copia::backupPelaLinhaDeComando(core.arguments());
    QTextStream(r.codigo == 0 ? stdout : stderr) << r.texto << Qt::endl;
    return r.codigo;
}

// "--importar-nfe PASTA [--usuario CODIGO] [--plano CODIGO]": the folder's supplier notes entered as expenses
// on the database of the settings file, one line per file, without any window.
int importarNFe(int argc, char** argv) {
    QCoreApplication core(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("contas-pagar"));
    const auto r = importacaonfe::linhaDeComando(core.arguments());
    QTextStream(r.codigo == 2 ? stderr : stdout) << r.texto << Qt::endl;
    return r.codigo;
}

// A request to end from the system (logout, kill) closes the program through its event loop, as closing its
// window would, so the connection is detached and nothing is left half-written. Installed before the database
// engine loads, which keeps its own hands off handlers already set.
int g_sinal[2] = {-1, -1};

void aoSinal(int) {
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(g_sinal[0], &c, 1);
}

void instalarSinais(QObject* app) {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_sinal) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_sinal[1], QSocketNotifier::Read, app);
    QObject::connect(notifier, &QSocketNotifier::activated, app, [] {
        char c;
        [[maybe_unused]] const auto n = ::read(g_sinal[1], &c, 1);
        ui::requestTerminate();
        QCoreApplication::quit();
    });
    struct sigaction sa {};
    sa.sa_handler = aoSinal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--versao" || a == "--version") {
            QTextStream(stdout) << "Contas a Pagar " << VersaoPrograma() << Qt::endl;
            return 0;
        }
        if (a == "--criar-banco")
            return criarBanco(argc, argv);
        if (a == "--backup")
            return copiaDeSeguranca(argc, argv);
        if (a == "--conceder")
            return conceder(argc, argv);
        if (a == "--importar-nfe")
            return importarNFe(argc, argv);
    }
    ui::Application app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("contas-pagar"));
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    ui::instalarTraducoes(&app);
    instalarSinais(&app);
    return inicio::Executar(QCoreApplication::arguments());
}
