// The lock and local socket that keep one app per settings file, in process:
// who is first, what a later launch gets, and what the first one refuses.

#include "EventLoopWait.h"
#include "Platform/AppInstance.h"

#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;
using Start = AppInstance::Start;

class AppInstanceTest : public testing::Test {
protected:
    QTemporaryDir runtime;
    const QString settings = QStringLiteral("/home/ana/.config/VORN Studio/VornStudio.json");

    // How a later launch of the same settings starts, asking from a thread
    // of its own while this one runs the first launch's event loop.
    Start laterStart(std::chrono::milliseconds patience)
    {
        Start start = Start::First;
        QThread* later = QThread::create([&] { start = AppInstance(runtime.path(), settings).start(patience); });
        later->start();
        waitFor([later] { return later->isFinished(); }, 30);
        delete later;
        return start;
    }
};

TEST_F(AppInstanceTest, ALaterLaunchGetsTheFirstWindowShownAndLeaves)
{
    AppInstance first(runtime.path(), settings);
    ASSERT_EQ(first.start(0ms), Start::First);
    EXPECT_EQ(first.error(), QString());
    QSignalSpy shown(&first, &AppInstance::showRequested);
    EXPECT_EQ(laterStart(5s), Start::Shown);
    EXPECT_EQ(laterStart(5s), Start::Shown);
    EXPECT_EQ(shown.size(), 2);
}

TEST_F(AppInstanceTest, OneInstancePerSettingsFileAndTheLockGoesWithItsHolder)
{
    {
        AppInstance first(runtime.path(), settings);
        ASSERT_EQ(first.start(0ms), Start::First);
        AppInstance otherSettings(runtime.path(), settings + QStringLiteral(".other"));
        EXPECT_EQ(otherSettings.start(0ms), Start::First) << "another settings file is another instance";
    }
    AppInstance next(runtime.path(), settings);
    EXPECT_EQ(next.start(0ms), Start::First) << "the first one has ended";
}

// A holder that never answers (it runs no event loop here): the later
// launch waits its patience and no longer.
TEST_F(AppInstanceTest, ALaterLaunchGivesUpOnAHolderThatDoesNotAnswer)
{
    AppInstance first(runtime.path(), settings);
    ASSERT_EQ(first.start(0ms), Start::First);
    AppInstance later(runtime.path(), settings);
    EXPECT_EQ(later.start(300ms), Start::Unanswered);
}

TEST_F(AppInstanceTest, AFolderThatCannotHoldTheLockLeavesTheLaunchUnguarded)
{
    AppInstance instance(runtime.filePath(QStringLiteral("missing")), settings);
    EXPECT_EQ(instance.start(0ms), Start::Unguarded);
    EXPECT_TRUE(instance.error().contains(instance.lockPath())) << instance.error().toStdString();
}

// Only the one short request shows the window; the peer of anything else
// is cut off.
TEST_F(AppInstanceTest, TheFirstShowsItsWindowForTheRequestAlone)
{
    AppInstance first(runtime.path(), settings);
    ASSERT_EQ(first.start(0ms), Start::First);
    QSignalSpy shown(&first, &AppInstance::showRequested);
    const QByteArray requests[] = {"hello\n", "show me everything\n", QByteArray(4096, 'x')};
    for (const QByteArray& request : requests) {
        QLocalSocket peer;
        peer.connectToServer(first.socketPath());
        ASSERT_TRUE(peer.waitForConnected(5000));
        peer.write(request);
        EXPECT_TRUE(waitFor([&peer] { return peer.state() == QLocalSocket::UnconnectedState; }, 5))
            << request.left(20).toStdString();
        EXPECT_EQ(peer.readAll(), QByteArray()) << request.left(20).toStdString();
    }
    EXPECT_EQ(shown.size(), 0);
}

} // namespace
