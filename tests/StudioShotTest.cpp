// The studio tab as the app draws it at phone resolution: searching, failed
// with a hint, failed with the settings button, and linked with the server's
// report. The pictures are kept in the folder VORN_SCREEN_SHOTS names.

#include "Platform/TestDoubles/VirtualScheduler.h"
#include "ScreenShotFixture.h"
#include "Services/Studio/SavedServer.h"
#include "Views/Components/VornTheme.h"

#include <gtest/gtest.h>

namespace {

using namespace ShotMeasures;

class StudioShotTest : public ScreenShotFixture {
protected:
    StudioService& network() const { return *shell->studioService(); }
};

TEST_F(StudioShotTest, Searching)
{
    doubles.interfaces = {{QStringLiteral("en0"), QStringLiteral("10.0.0.2"), 24}};
    launch({"-vornTab", "3"}); // without a saved server the search starts with the app
    const QImage searching = shoot("studio-searching");
    expectEveryPartDrawn(searching, {"statusCard", "searchButton", "connectButton"});
    EXPECT_GT(colourShare(searching, region(searching, "statusDot"), VornTheme::warning(), 60), 0.3);
}

TEST_F(StudioShotTest, FailedWithTheSettingsButtonOrAHint)
{
    launch({"-vornTab", "3"}); // no network: the first search fails at once
    ASSERT_FALSE(network().isSearching());
    const QImage settings = shoot("studio-failed-settings");
    EXPECT_GT(colourShare(settings, region(settings, "settingsButton"), VornTheme::warning(), 40), 0.4);
    EXPECT_GT(colourShare(settings, region(settings, "statusDot"), VornTheme::danger(), 60), 0.3);

    network().markDisconnected(StudioFailure::connectionRefused("10.0.0.5", 9000));
    const QImage hint = shoot("studio-failed-hint");
    expectEveryPartDrawn(hint, {"hintRow"});
    EXPECT_GT(colourShare(hint, region(hint, "hintRow"), VornTheme::warning(), 80), 0.02);
}

TEST_F(StudioShotTest, LinkedWithTheServersReport)
{
    SavedServer::write(doubles.settings, {QStringLiteral("10.0.0.5"), 9000});
    launch({"-vornTab", "3"});
    doubles.http.answerStatus(doubles.http.count() - 1, 200,
                              R"({"localIp":"10.0.0.5","port":9000,"serviceName":"Estudio","clientIp":"10.0.0.2",)"
                              R"("sensorActive":true,"connectedDevice":"iPhone"})");
    QmlHarness::scheduler().runPending();
    ASSERT_TRUE(network().isConnected());
    const QImage linked = shoot("studio-linked");
    expectEveryPartDrawn(linked, {"latencyBadge", "readyText", "remoteReport", "usingRow"});
    EXPECT_GT(colourShare(linked, region(linked, "statusDot"), VornTheme::success(), 40), 0.3);
}

} // namespace
