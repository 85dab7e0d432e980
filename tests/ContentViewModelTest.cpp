#include "Platform/TestDoubles/RecordingHaptics.h"
#include "Platform/TestDoubles/VirtualScheduler.h"
#include "ShellDoubles.h"
#include "Views/ContentViewModel.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

class ContentViewModelTest : public testing::Test {
protected:
    std::unique_ptr<ContentViewModel> make(QStringList arguments)
    {
        return std::make_unique<ContentViewModel>(doubles.platform(scheduler, haptics, std::move(arguments)));
    }

    VirtualScheduler scheduler;
    RecordingHaptics haptics;
    ShellDoubles doubles;
    RecordingWindowCapture& capture = doubles.capture;
    ScriptedHttpSession& http = doubles.http;
};

TEST_F(ContentViewModelTest, TabTableHasTheFiveScreensInOrder)
{
    const auto shell = make({});
    const QVariantList tabs = shell->tabsForView();
    ASSERT_EQ(tabs.size(), 5);
    const QStringList labels{"Nivelador", "Sala", "Mezcla", "Estudio", "Apoyar"};
    const QStringList icons{"gyroscope", "waveform.path.ecg", "music.note.list", "desktopcomputer", "heart.fill"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(tabs[i].toMap()["label"].toString(), labels[i]);
        EXPECT_EQ(tabs[i].toMap()["icon"].toString(), icons[i]);
    }
}

TEST_F(ContentViewModelTest, EveryTabOutsideZeroToThreeShowsTheSupportScreen)
{
    using S = ContentViewModel;
    const std::pair<qint64, S::Screen> cases[] = {
        {0, S::Leveler}, {1, S::Room},    {2, S::Mix},      {3, S::Studio},
        {4, S::Support}, {7, S::Support}, {-1, S::Support}, {std::numeric_limits<qint64>::min(), S::Support}};
    for (const auto& [tab, screen] : cases)
        EXPECT_EQ(ContentViewModel::screenFor(tab), screen) << tab;
}

TEST_F(ContentViewModelTest, InitialTabComesFromTheLaunchOption)
{
    EXPECT_EQ(make({})->selectedTab(), 0);
    EXPECT_EQ(make({"-vornTab", "3"})->screen(), ContentViewModel::Studio);
    EXPECT_EQ(make({"-vornTab", "+2"})->screen(), ContentViewModel::Mix);
    EXPECT_EQ(make({"-vornTab", "-1"})->screen(), ContentViewModel::Support);
}

TEST_F(ContentViewModelTest, AppearTwiceLeavesExactlyOneReconnectTimer)
{
    const auto shell = make({});
    const int heartbeat = scheduler.activeRepeatingTimers();
    shell->appear();
    shell->appear();
    EXPECT_EQ(scheduler.activeRepeatingTimers() - heartbeat, 1);
    shell->disappear();
    EXPECT_EQ(scheduler.activeRepeatingTimers() - heartbeat, 0);
    shell->appear();
    EXPECT_EQ(scheduler.activeRepeatingTimers() - heartbeat, 1);
}

TEST_F(ContentViewModelTest, WithoutOptionsAppearPrintsNothingAndStartsNoDemo)
{
    const auto shell = make({});
    testing::internal::CaptureStdout();
    shell->appear();
    scheduler.advance(30);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(shell->selectedTab(), 0);
    EXPECT_TRUE(capture.saved.isEmpty());
}

TEST_F(ContentViewModelTest, HostOptionLogsAndConnectsToTheFirstHostOnPort8080)
{
    const auto shell = make({"-vornHost", "studio.local", "-vornHost", "other.local"});
    const std::size_t before = http.count();
    testing::internal::CaptureStdout();
    shell->appear();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[VORN] conectando por argumento a studio.local\n");
    ASSERT_EQ(http.count(), before + 1);
    EXPECT_EQ(http.request(before).url.toString(), "http://studio.local:8080/api/network-info");
    EXPECT_EQ(shell->studioService()->statusMessage(), "Conectando a studio.local:8080…");
}

TEST_F(ContentViewModelTest, ReconnectTimerSearchesOnlyWhileTheLinkIsDown)
{
    const auto shell = make({"-vornHost", "10.0.0.5"});
    StudioService& network = *shell->studioService();
    int scans = 0;
    QObject::connect(&network, &StudioService::statusMessageChanged,
                     [&] { scans += network.statusMessage() == "Escaneando red local Wi-Fi…"; });
    shell->appear();
    http.answerStatus(http.count() - 1, 200, R"({"localIp":"10.0.0.5"})");
    scheduler.runPending();
    ASSERT_TRUE(network.isConnected());
    for (int second = 0; second < 30; ++second) {
        scheduler.advance(1.0);
        for (std::size_t i = 0; i < http.count(); ++i)
            http.answerStatus(i, 200, R"({"localIp":"10.0.0.5"})"); // heartbeats keep succeeding
        scheduler.runPending();
    }
    EXPECT_EQ(scans, 0) << "connected: reconnect ticks do nothing";

    network.markDisconnected(StudioFailure::networkUnavailable());
    scheduler.advance(10.0);
    EXPECT_GE(scans, 1) << "the next tick starts discovery";
}

TEST_F(ContentViewModelTest, EmptyHostOptionIsIgnoredSilently)
{
    const auto shell = make({"-vornHost", ""});
    testing::internal::CaptureStdout();
    shell->appear();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(ContentViewModelTest, ShotOptionCapturesOnceTwoSecondsAfterAppear)
{
    const auto shell = make({"-vornShot"});
    shell->appear();
    scheduler.advance(1.99);
    EXPECT_TRUE(capture.saved.isEmpty());
    testing::internal::CaptureStdout();
    scheduler.advance(0.01);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[VORN] captura QA: Documents/vorn-shot.png\n");
    EXPECT_EQ(capture.saved, QStringList{"vorn-shot.png"});
    scheduler.advance(60);
    EXPECT_EQ(capture.saved.size(), 1);
}

TEST_F(ContentViewModelTest, TheCaptureLineFollowsWhatWasTaken)
{
    using Outcome = WindowCapture::Outcome;
    const std::pair<Outcome, const char*> cases[] = {
        {Outcome::saved, "[VORN] captura QA: Documents/vorn-shot.png\n"},
        {Outcome::writeFailed, "[VORN] captura QA: Documents/vorn-shot.png\n"},
        {Outcome::noWindow, ""},
        {Outcome::notEncoded, ""},
    };
    for (const auto& [outcome, line] : cases) {
        capture.outcome = outcome;
        const auto shell = make({"-vornShot"});
        shell->appear();
        testing::internal::CaptureStdout();
        scheduler.advance(ContentViewModel::qaShotDelay);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), line) << static_cast<int>(outcome);
    }
}

TEST_F(ContentViewModelTest, DemoRotatesTabsEverySixSeconds)
{
    const std::pair<const char*, std::vector<qint64>> cases[] = {
        {"4", {0, 1, 2, 3, 4, 0}},
        {"-3", {-2, -1, 0, 1, 2}},
    };
    for (const auto& [start, expected] : cases) {
        const auto shell = make({"-demo", "-vornTab", start});
        shell->appear();
        scheduler.advance(5.9);
        EXPECT_EQ(shell->selectedTab(), QString(start).toLongLong());
        for (qint64 tab : expected) {
            scheduler.advance(6.0);
            EXPECT_EQ(shell->selectedTab(), tab) << "from " << start;
        }
        EXPECT_EQ(haptics.lightImpacts, 0) << "rotation is not a tap";
    }
}

TEST_F(ContentViewModelTest, DemoRotationDoesNotOverflowAtTheTopOfTheRange)
{
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    EXPECT_EQ(ContentViewModel::nextDemoTab(max), 3);
    EXPECT_EQ(ContentViewModel::nextDemoTab(max - 1), (max - 1 + 1) % 5);
    EXPECT_EQ(ContentViewModel::nextDemoTab(std::numeric_limits<qint64>::min()), -2);
}

TEST_F(ContentViewModelTest, TapOnAnotherTabSelectsItWithAHapticAndOnTheSelectedOneDoesNothing)
{
    const auto shell = make({});
    shell->tapTab(0);
    EXPECT_EQ(haptics.lightImpacts, 0);
    shell->tapTab(3);
    EXPECT_EQ(shell->selectedTab(), 3);
    EXPECT_EQ(haptics.lightImpacts, 1);

    const auto outOfRange = make({"-vornTab", "7"});
    outOfRange->tapTab(4);
    EXPECT_EQ(outOfRange->selectedTab(), 4) << "with 7 selected every item reacts";
    EXPECT_EQ(haptics.lightImpacts, 2);
}

} // namespace
