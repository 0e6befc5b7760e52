#include "data/schema.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QStandardPaths>
#include <QTextStream>

#include <cstdio>

namespace {

int createOnly(const QString& path, bool sample) {
    QTextStream err(stderr);
    try {
        schema::createDatabase(path, sample);
        QTextStream(stdout) << "Banco de dados criado: " << path << Qt::endl;
        return 0;
    } catch (const std::exception& e) {
        err << QString::fromUtf8(e.what()) << Qt::endl;
        return 1;
    }
}

QString defaultDatabase() {
    const QString root = qEnvironmentVariable("CONTASPAGAR_DADOS",
                                              QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                                                  QStringLiteral("/contas-pagar"));
    QDir().mkpath(root);
    return QDir(root).filePath(QStringLiteral("talimar.fdb"));
}

} // namespace

int main(int argc, char** argv) {
    // "--criar-banco <arquivo> [--exemplo]" creates a database without any window.
    for (int i = 1; i < argc; ++i) {
        if (QString::fromLocal8Bit(argv[i]) == QLatin1String("--criar-banco")) {
            QCoreApplication core(argc, argv);
            const QStringList args = core.arguments();
            const int at = int(args.indexOf(QStringLiteral("--criar-banco")));
            if (at + 1 >= args.size()) {
                QTextStream(stderr) << "Uso: contas-pagar --criar-banco <arquivo> [--exemplo]" << Qt::endl;
                return 2;
            }
            return createOnly(args[at + 1], args.contains(QStringLiteral("--exemplo")));
        }
    }

    QApplication app(argc, argv);
    const QString path = defaultDatabase();
    QString text;
    try {
        if (!QFileInfo::exists(path))
            schema::createDatabase(path, true);
        db::Database database;
        database.databaseName = path;
        database.params = QStringList{QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=masterkey")};
        database.open();
        text = QStringLiteral("Contas a Pagar\n\nConectado ao banco de dados:\n%1\nVersão do esquema: %2")
                   .arg(path)
                   .arg(schema::databaseVersion(&database));
    } catch (const std::exception& e) {
        text = QStringLiteral("Não foi possível abrir o banco de dados:\n%1").arg(QString::fromUtf8(e.what()));
    }
    QLabel window(text);
    window.setWindowTitle(QStringLiteral("Contas a Pagar"));
    window.setMargin(24);
    window.show();
    return app.exec();
}
