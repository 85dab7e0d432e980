// The mix tab in the real root view on the real audio backends, against a
// private PulseAudio server: the system's playback, chosen in the source
// list, is measured in stereo while it plays.

#include "AccessibilityTree.h"
#include "AudioSignals.h"
#include "EventWait.h"
#include "PulseEnvironment.h"
#include "RealAudioRootViewFixture.h"
#include "Views/Components/VornTheme.h"

#include <QQuickItem>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

[[maybe_unused]] testing::Environment* const environment = testing::AddGlobalTestEnvironment(new PulseEnvironment);

using MixTabLoopbackTest = RealAudioRootViewFixture;

// The figure the loudness card shows for `label`, read as a screen reader
// reads it ("Integrado: -23.0 LUFS-I, Ajustar"); NaN when there is none.
double shownFigure(QAccessibleInterface* root, const QString& label)
{
    QStringList names;
    collectAccessibleNames(root, names);
    const QRegularExpression readout(QStringLiteral("^%1: (-?[0-9.]+) ").arg(label));
    for (const QString& name : names)
        if (const QRegularExpressionMatch match = readout.match(name); match.hasMatch())
            return match.captured(1).toDouble();
    return std::numeric_limits<double>::quiet_NaN();
}

// How the loudness card judges `label` ("OK", "Ajustar"); empty when it does not.
QString shownJudgement(QAccessibleInterface* root, const QString& label)
{
    QStringList names;
    collectAccessibleNames(root, names);
    const QRegularExpression readout(QStringLiteral("^%1: .*, (OK|Ajustar)$").arg(label));
    for (const QString& name : names)
        if (const QRegularExpressionMatch match = readout.match(name); match.hasMatch())
            return match.captured(1);
    return {};
}

TEST_F(MixTabLoopbackTest, AProgrammeAtMinus16IsOnTargetForPodcastsAndTooLoudForBroadcast)
{
    QAccessible::setActive(true);
    tapTab(QStringLiteral("Mezcla"));
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&harness->view());
    findAccessible(root, QStringLiteral("Salida del sistema"))
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    QQuickItem* picker = find("targetPicker");
    const auto choose = [&](int index, const char* name) {
        QMetaObject::invokeMethod(picker, "activated", Q_ARG(int, index));
        runEventsFor(0.1);
        EXPECT_NE(findAccessible(root, QStringLiteral("Objetivo: ") + QString::fromUtf8(name)), nullptr) << name;
    };
    choose(2, "Podcast −16");
    harness->click(find("analysisButton"));
    ASSERT_TRUE(waitUntil([&] { return service().isRecording(); }, 5)) << service().audioError().toStdString();

    // 10 s of 1 kHz at -16 dBFS on both sides: -16 LUFS.
    const std::vector<float> tone = sineWave(1000, 48000, 48000 * 10, std::pow(10.0, -16.0 / 20.0));
    ASSERT_TRUE(PulseEnvironment::server->play(interleave(tone, tone), 2));
    runEventsFor(10.6);
    EXPECT_NEAR(shownFigure(root, QStringLiteral("Integrado")), -16.0, 0.2);
    EXPECT_EQ(shownJudgement(root, QStringLiteral("Integrado")), "OK");
    EXPECT_EQ(shownJudgement(root, QStringLiteral("True Peak")), "OK") << "-16 dBTP under a -1 dBTP ceiling";

    choose(3, "EBU R128 −23");
    EXPECT_EQ(shownJudgement(root, QStringLiteral("Integrado")), "Ajustar");
    EXPECT_NEAR(shownFigure(root, QStringLiteral("Integrado")), -16.0, 0.2) << "the same measurement, judged again";
    QAccessible::setActive(false);
}

TEST_F(MixTabLoopbackTest, ThePlaybacksLoudnessAndPhaseAreMeasuredThroughTheSourceList)
{
    QAccessible::setActive(true);
    tapTab(QStringLiteral("Mezcla"));
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&harness->view());
    QAccessibleInterface* playback = findAccessible(root, QStringLiteral("Salida del sistema"));
    ASSERT_NE(playback, nullptr);
    playback->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    harness->click(find("analysisButton"));
    ASSERT_TRUE(waitUntil([&] { return service().isRecording(); }, 5)) << service().audioError().toStdString();

    // 10 s of 1 kHz at -23 dBFS on both sides: -23 LUFS.
    const std::vector<float> tone = sineWave(1000, 48000, 48000 * 10, std::pow(10.0, -23.0 / 20.0));
    ASSERT_TRUE(PulseEnvironment::server->play(interleave(tone, tone), 2));
    runEventsFor(10.6); // the tone, and what the sink still held
    EXPECT_NEAR(shownFigure(root, QStringLiteral("Integrado")), -23.0, 0.2);
    auto* correlationBar = find("correlationBar")->findChild<QQuickItem*>();
    EXPECT_EQ(correlationBar->property("colour").value<QColor>(), VornTheme::success()) << "in phase";

    // One side inverted: the bar turns to the danger colour.
    const std::vector<float> left(tone.begin(), tone.begin() + 48000 * 3);
    std::vector<float> right(left.size());
    std::transform(left.begin(), left.end(), right.begin(), [](float sample) { return -sample; });
    ASSERT_TRUE(PulseEnvironment::server->play(interleave(left, right), 2));
    EXPECT_TRUE(waitUntil([&] { return correlationBar->property("colour").value<QColor>() == VornTheme::danger(); },
                          5));
    EXPECT_TRUE(waitUntil([&] { return correlationBar->property("correlation").toDouble() < -0.95; }, 3))
        << "settles near -1: " << correlationBar->property("correlation").toDouble();
    QAccessible::setActive(false);
}

} // namespace
