#include "platform/os/singleinstance.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

QString uniqueName() { return QStringLiteral("cp-teste-") + QUuid::createUuid().toString(QUuid::Id128); }

// Runs the event loop until the first copy hears from the second, or the time runs out.
bool waitActivation(os::SingleInstance& first, int ms) {
    QEventLoop loop;
    bool got = false;
    QObject::connect(&first, &os::SingleInstance::activationRequested, &loop, [&] {
        got = true;
        loop.quit();
    });
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    if (!got)
        loop.exec();
    return got;
}

TEST(SingleInstance, SecondCopyInAnotherProcessEndsAtOnceAndActivatesTheFirst) {
    const QString name = uniqueName();
    os::SingleInstance first(name);
    ASSERT_TRUE(first.start());

    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CP_INSTANCIA_TESTE"), name);
    second.setProcessEnvironment(env);
    second.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_also_run_disabled_tests"),
                  QStringLiteral("--gtest_filter=SingleInstance.DISABLED_SecondCopyHelper")});
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(waitActivation(first, 10000));
    // The second copy may already have ended while the first handled its activation.
    ASSERT_TRUE(second.state() == QProcess::NotRunning || second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardOutput().toStdString();
    EXPECT_LT(clock.elapsed(), 5000);
}

// Run only by the test above, as the second copy.
TEST(SingleInstance, DISABLED_SecondCopyHelper) {
    os::SingleInstance second(qEnvironmentVariable("CP_INSTANCIA_TESTE"));
    EXPECT_FALSE(second.start());
}

TEST(SingleInstance, SameProcessAndRestartAfterTheFirstEnds) {
    const QString name = uniqueName();
    {
        os::SingleInstance first(name);
        ASSERT_TRUE(first.start());
        os::SingleInstance second(name);
        EXPECT_FALSE(second.start());
        EXPECT_TRUE(waitActivation(first, 5000));
    }
    // With the first copy gone, the next start runs.
    os::SingleInstance again(name);
    EXPECT_TRUE(again.start());
}

} // namespace
