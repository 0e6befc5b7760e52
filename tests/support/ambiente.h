#pragma once

#include <QByteArray>
#include <QDir>
#include <QHash>
#include <QTemporaryDir>

namespace testing_support {

// The folders the program takes from the environment, as this test run set them.
inline QHash<QByteArray, QByteArray>& pastasDaExecucao() {
    static QHash<QByteArray, QByteArray> pastas;
    return pastas;
}

// Points the settings root and the settings folder at a scratch folder of this run (unless whoever started the
// run chose them): a test never reads or writes a user's settings, nor those of a copy of the program open on
// this machine, nor what an earlier run left behind.
inline void isolarPastas() {
    static QTemporaryDir pasta;
    for (const char* variavel : {"CONTASPAGAR_RAIZ", "CONTASPAGAR_CONFIGURACOES"}) {
        if (qEnvironmentVariableIsEmpty(variavel)) {
            const QString sub = QDir(pasta.path()).filePath(QString::fromLatin1(variavel).toLower());
            QDir().mkpath(sub);
            qputenv(variavel, sub.toUtf8());
        }
        pastasDaExecucao().insert(variavel, qgetenv(variavel));
    }
}

// Puts back the run's own folder after a test pointed the variable elsewhere.
inline void restaurarPasta(const char* variavel) {
    const QByteArray valor = pastasDaExecucao().value(variavel);
    if (valor.isEmpty())
        qunsetenv(variavel);
    else
        qputenv(variavel, valor);
}

} // namespace testing_support
