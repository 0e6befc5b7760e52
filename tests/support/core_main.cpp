#include "support/ambiente.h"

#include <unistd.h>
#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The tests' own single-copy name: a copy of the program open on this machine is left alone.
    if (qgetenv("CONTASPAGAR_COPIA_UNICA").isEmpty())
        qputenv("CONTASPAGAR_COPIA_UNICA", "contas-pagar-testes-" + QByteArray::number(qint64(::getpid())));
    testing_support::isolarPastas();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
