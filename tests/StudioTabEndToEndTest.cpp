// The studio tab in the real root view with the real HTTP session and
// clock, against the reference studio server on loopback, inside a
// loopback-only namespace: an address typed and CONECTAR AHORA tapped
// through the window, the server going away, OLVIDAR, and a port that
// another HTTP service holds.

#include "ContentViewModel.h"
#include "EventLoopScheduler.h"
#include "EventWait.h"
#include "QmlHarness.h"
#include "QtHttpSession.h"
#include "SavedServer.h"
#include "ShellDoubles.h"
#include "StudioServerProcess.h"
#include "TestDoubles/RecordingHaptics.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class StudioTabEndToEndTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning());
        launch();
    }
    void TearDown() override { quit(); }

    // The app's shell on tab 3 over the real HTTP session; the settings
    // outlive it, as on disk.
    void launch()
    {
        shell = std::make_unique<ContentViewModel>(
            doubles.platform(scheduler, QmlHarness::haptics(), {"-vornTab", "3"}, &http));
        harness = QmlHarness::rootView(shell.get());
        ASSERT_TRUE(harness->isReady()) << harness->errors().toStdString();
    }
    void quit()
    {
        harness.reset();
        shell.reset();
    }

    QQuickItem* find(const char* objectName) const
    {
        auto* screen = harness->item(QStringLiteral("screenLoader"))->property("item").value<QQuickItem*>();
        return screen->findChild<QQuickItem*>(QString::fromLatin1(objectName));
    }
    QString text(const char* objectName) const { return find(objectName)->property("text").toString(); }

    void type(const char* objectName, const QString& typed)
    {
        harness->click(find(objectName));
        for (const QChar character : typed)
            QTest::keyClick(&harness->view(), character.toLatin1());
    }
    void connectTo(quint16 port)
    {
        type("hostField", QStringLiteral("127.0.0.1"));
        type("portField", QString::number(port));
        harness->click(find("connectButton"));
    }

    StudioServerProcess server;
    EventLoopScheduler scheduler;
    QtHttpSession http;
    ShellDoubles doubles;
    std::unique_ptr<ContentViewModel> shell;
    std::unique_ptr<QmlHarness> harness;
};

TEST_F(StudioTabEndToEndTest, TypedAddressLinksThenTheServerGoesAndOlvidarForgetsIt)
{
    connectTo(server.port());
    ASSERT_TRUE(waitUntil([&] { return text("statusTitle") == "ESTUDIO MAC VINCULADO"; }, 5))
        << text("statusMessage").toStdString();
    EXPECT_TRUE(find("latencyBadge")->isVisible());
    EXPECT_TRUE(text("remoteSummary").startsWith(QStringLiteral("Mac 127.0.0.1:%1").arg(server.port())));
    EXPECT_TRUE(find("usingRow")->isVisible());

    server.stop();
    ASSERT_TRUE(waitUntil([&] { return text("statusTitle") == "SIN CONEXIÓN"; }, 6));
    EXPECT_EQ(text("hint"), "Hay red, pero nadie escucha en ese puerto. Arranca server en el Mac.");

    harness->click(find("forgetButton"));
    EXPECT_EQ(text("hostField"), "");
    EXPECT_EQ(text("portField"), "");
    quit();
    launch(); // a restart with the same settings
    EXPECT_FALSE(SavedServer::read(doubles.settings));
    EXPECT_EQ(text("hostField"), "");
    EXPECT_FALSE(find("usingRow")->isVisible());
}

TEST_F(StudioTabEndToEndTest, APortHeldByAnotherServiceShowsItsHint)
{
    ASSERT_TRUE(server.setBehaviour(
        R"({"route":"/api/network-info","status":200,"body":"<html><body>otro servicio</body></html>"})"));
    // Launched without a network, the app already shows a failure: wait for this one.
    connectTo(server.port());
    const QString hint = "Ese puerto lo ocupa otro servicio, no VORN Studio Pro.";
    EXPECT_TRUE(waitUntil([&] { return text("hint") == hint; }, 5)) << text("statusMessage").toStdString();
    EXPECT_EQ(text("statusTitle"), "SIN CONEXIÓN");
    EXPECT_TRUE(find("hintRow")->isVisible());
}

} // namespace
