#include "app/inicio.h"
#include "data/schema.h"
#include "platform/ui/application.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

// "--criar-banco <arquivo> [--exemplo]": creates a database with the schema (and the sample rows) and ends,
// without any window.
int criarBanco(int argc, char** argv) {
    QCoreApplication core(argc, argv);
    const QStringList args = core.arguments();
    const int at = int(args.indexOf(QStringLiteral("--criar-banco")));
    if (at + 1 >= args.size()) {
        QTextStream(stderr) << "Uso: contas-pagar --criar-banco <arquivo> [--exemplo]" << Qt::endl;
        return 2;
    }
    try {
        schema::createDatabase(args[at + 1], args.contains(QStringLiteral("--exemplo")));
        QTextStream(stdout) << "Banco de dados criado: " << args[at + 1] << Qt::endl;
        return 0;
    } catch (const std::exception& e) {
        QTextStream(stderr) << QString::fromUtf8(e.what()) << Qt::endl;
        return 1;
    }
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]) == "--criar-banco")
            return criarBanco(argc, argv);
    ui::Application app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("contas-pagar"));
    return inicio::Executar(QCoreApplication::arguments());
}
