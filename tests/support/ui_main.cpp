#include "platform/ui/application.h"
#include "support/ambiente.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {
// A test that ends the program (Cancelar of the connection set-up, a refused login) leaves the request behind;
// the next test starts as a fresh program would.
class ProgramaNovo : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { ui::clearTerminateRequest(); }
};
} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // The tests' own single-copy name: a copy of the program open on this machine is left alone.
    if (qgetenv("CONTASPAGAR_COPIA_UNICA").isEmpty())
        qputenv("CONTASPAGAR_COPIA_UNICA", "contas-pagar-testes-" + QByteArray::number(qint64(::getpid())));
    testing_support::isolarPastas();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ProgramaNovo);
    return RUN_ALL_TESTS();
}
