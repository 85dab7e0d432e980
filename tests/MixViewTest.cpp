// The mix tab in the real root view, over the audio engine's test double:
// taps through the window on the virtual clock.

#include "AccessibilityTree.h"
#include "AudioSignals.h"
#include "RootViewFixture.h"

#include "Views/Components/VornTheme.h"

#include <QQuickItem>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Adds nothing to RootViewFixture; it only gives these tests a suite name of their own.
class MixViewTest : public RootViewFixture {};

TEST_F(MixViewTest, TheMixTabFoldsToMonoAndStartsAndStopsTheAnalysis)
{
    launch({"-vornTab", "2"});
    EXPECT_FALSE(audio().isRecording()) << "no action on appearance";
    QQuickItem* tag = find("stereoTag");
    QAccessible::setActive(true);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(tag)->text(QAccessible::Name), "STEREO");
    QAccessible::setActive(false);

    // One tap turns the mono check on, which the Lissajous view's isMonoChecking and the button's
    // icon both follow; a second tap must turn it off again.
    tap(find("monoButton"));
    EXPECT_TRUE(find("lissajous")->property("isMonoChecking").toBool());
    EXPECT_EQ(find("monoButton")->property("icon").toString(), "speaker.wave.2.fill");
    tap(find("monoButton"));
    EXPECT_FALSE(find("lissajous")->property("isMonoChecking").toBool()) << "twice: stereo again";

    // The analysis button toggles recording on the engine double, and its title follows the state:
    // DETENER while recording, ANALIZAR when stopped.
    tap(find("analysisButton"));
    EXPECT_TRUE(audio().isRecording());
    EXPECT_EQ(title("analysisButton"), "DETENER");
    tap(find("analysisButton"));
    EXPECT_FALSE(audio().isRecording());
    EXPECT_EQ(title("analysisButton"), "ANALIZAR");
}

TEST_F(MixViewTest, TheAnalysisButtonStopsTheDemoSpectrumUntilItsNextTick)
{
    launch({"-vornTab", "2"});
    // The demo spectrum sets recording by itself on its ticks, so after 0.05 s of virtual time the
    // button reads DETENER without any tap.
    audio().startDemoSpectrum();
    QmlHarness::advance(0.05);
    EXPECT_EQ(title("analysisButton"), "DETENER");
    // The tap stops recording at once, but the demo keeps ticking: one more 1/30 s on the virtual
    // clock brings recording and the DETENER title back.
    tap(find("analysisButton"));
    EXPECT_FALSE(audio().isRecording());
    QmlHarness::advance(1.0 / 30);
    EXPECT_TRUE(audio().isRecording()) << "the next demo tick sets it again";
    EXPECT_EQ(title("analysisButton"), "DETENER");
}

// Every accessible name in the window must include each of `expected` once.
void expectNames(QQuickWindow& window, std::initializer_list<const char*> expected)
{
    // The failure message joins every name with " | ", so it shows what the window read in place
    // of the missing or doubled name.
    QStringList names;
    collectAccessibleNames(QAccessible::queryAccessibleInterface(&window), names);
    for (const char* name : expected)
        EXPECT_EQ(names.count(QString::fromUtf8(name)), 1) << name << " in " << names.join(" | ").toStdString();
}

TEST_F(MixViewTest, TheLoudnessCardReadsNothingUntilTheInputIsMeasuredThenKeepsItsFigures)
{
    QAccessible::setActive(true);
    // Before any input, all seven loudness readouts read sin medir, and the correlation shows its
    // fixed ~0.82 estimate.
    launch({"-vornTab", "2"});
    expectNames(harness->view(),
                {"Momentáneo: sin medir", "Integrado: sin medir", "True Peak: sin medir", "Corto plazo: sin medir",
                 "LRA: sin medir", "Máx. M: sin medir", "Máx. S: sin medir", "ANALIZAR", "CHECK MONO", "REINICIAR",
                 "Objetivo: Streaming −14", "~0.82 estimado", "STEREO", "ASISTENTE DE MEZCLA"});
    // The dots are hidden through their parent's opacity, not their own, until there is a figure
    // to judge.
    for (QQuickItem* dot : harness->view().contentItem()->findChildren<QQuickItem*>("judgementDot"))
        EXPECT_EQ(dot->parentItem()->opacity(), 0.0) << "no judgement before a measurement";

    // ANALIZAR, then 3 s of a 1 kHz tone peaking at -12 dBFS on the microphone:
    // -15.0 LUFS on one channel, a -12.0 dBTP true peak, far under its ceiling.
    tap(find("analysisButton"));
    // 36 blocks of 4096 frames at 48 kHz are 147456 frames, about 3.07 s, each delivered as one
    // mono block.
    const std::vector<float> tone = sineWave(1000, 48000, 4096 * 36, std::pow(10.0, -12.0 / 20.0));
    for (std::size_t at = 0; at < tone.size(); at += 4096)
        ASSERT_TRUE(doubles.audioEngine.deliver({tone.data() + at, 4096, 48000}));
    // 0.1 s of virtual time passes so the view takes up the published figures before the names are
    // read.
    QmlHarness::advance(0.1);
    expectNames(harness->view(), {"Momentáneo: -15.0 LUFS-M, Ajustar", "Integrado: -15.1 LUFS-I, OK",
                                  "True Peak: -12.0 dBTP, OK", "Máx. M: -15.0 LUFS-M", "~0.82 estimado"});

    tap(find("analysisButton")); // DETENER: the last figures stay
    QmlHarness::advance(0.1);
    expectNames(harness->view(), {"Momentáneo: -15.0 LUFS-M, Ajustar", "Integrado: -15.1 LUFS-I, OK"});

    // A new analysis of silence: nothing to measure.
    tap(find("analysisButton"));
    // 12 blocks of zeros, about 1.02 s, after a fresh start: the figures become −∞ rather than sin
    // medir, and −∞ is judged Ajustar.
    const std::vector<float> silence(4096 * 12, 0.0f);
    for (std::size_t at = 0; at < silence.size(); at += 4096)
        ASSERT_TRUE(doubles.audioEngine.deliver({silence.data() + at, 4096, 48000}));
    QmlHarness::advance(0.1);
    expectNames(harness->view(), {"Momentáneo: −∞ LUFS-M, Ajustar", "Integrado: −∞ LUFS-I, Ajustar", "LRA: −∞ LU"});
    QAccessible::setActive(false);
}

TEST_F(MixViewTest, TheTargetChosenJudgesTheFiguresAndIsRemembered)
{
    QAccessible::setActive(true);
    launch({"-vornTab", "2"});
    tap(find("analysisButton"));
    // 10 s of 1 kHz at -12.5 dBFS peak on the microphone: -15.5 LUFS.
    const std::vector<float> tone = sineWave(1000, 48000, 4096 * 120, std::pow(10.0, -12.5 / 20.0));
    // 120 blocks of 4096 frames are 491520 frames, about 10.24 s of the tone, which every target
    // below judges.
    for (std::size_t at = 0; at < tone.size(); at += 4096)
        ASSERT_TRUE(doubles.audioEngine.deliver({tone.data() + at, 4096, 48000}));
    QmlHarness::advance(0.1);
    // What a readout is judged, from its accessible name.
    const auto judgement = [&](const QString& label) {
        // Returns the text after the last ", " of the first name that starts with the label, or
        // "none" when no name does; a name without a comma is returned whole.
        QStringList names;
        collectAccessibleNames(QAccessible::queryAccessibleInterface(&harness->view()), names);
        for (const QString& name : names)
            if (name.startsWith(label + QStringLiteral(": ")))
                return name.section(QStringLiteral(", "), -1).toStdString();
        return std::string("none");
    };

    QQuickItem* picker = find("targetPicker");
    // Emits the picker's activated signal with the index, then advances 0.05 s so the readouts are
    // judged again against the new target.
    const auto choose = [&](int index) {
        QMetaObject::invokeMethod(picker, "activated", Q_ARG(int, index));
        QmlHarness::advance(0.05);
    };
    // For each picker index: the settings key it is stored under, its label, and the expected
    // judgement of the momentary, short-term and integrated readouts of the -15.5 LUFS tone.
    const struct {
        int index;
        const char* key;
        const char* label;
        const char* momentary;
        const char* shortTerm;
        const char* integrated;
    } targets[] = {
        {0, "streaming14", "Streaming −14", "Ajustar", "Ajustar", "OK"},
        {1, "apple16", "Apple −16", "OK", "OK", "OK"},
        {2, "podcast16", "Podcast −16", "OK", "OK", "OK"},
        {3, "ebu23", "EBU R128 −23", "Ajustar", "Ajustar", "Ajustar"},
        {4, "atsc24", "ATSC A/85 −24", "Ajustar", "Ajustar", "Ajustar"},
        {5, "custom", "Personalizado", "Ajustar", "Ajustar", "Ajustar"},
    };
    // Each choice is written to mixLoudnessTarget at once and shown in the Objetivo readout; the
    // custom fields are visible only for index 5.
    for (const auto& target : targets) {
        choose(target.index);
        EXPECT_EQ(doubles.settings.value("mixLoudnessTarget"), QVariant(QString::fromLatin1(target.key)));
        expectNames(harness->view(), {(std::string("Objetivo: ") + target.label).c_str()});
        EXPECT_EQ(judgement("Momentáneo"), target.momentary) << target.key;
        EXPECT_EQ(judgement("Corto plazo"), target.shortTerm) << target.key;
        EXPECT_EQ(judgement("Integrado"), target.integrated) << target.key;
        EXPECT_EQ(judgement("True Peak"), "OK") << target.key << ": -12.5 dBTP is under every ceiling";
        EXPECT_EQ(find("customTarget")->isVisible(), target.index == 5) << target.key;
    }
    // The loop ends on Personalizado, whose fields start at -14.0 LUFS and a -1.0 dBTP ceiling.
    expectNames(harness->view(), {"Integrado objetivo (LUFS): -14.0", "Techo True Peak (dBTP): -1.0"});

    // The user's own target, typed: a level out of range is refused and the field shows the kept one.
    QQuickItem* integrated = find("customIntegrated");
    // The text uses a Unicode minus and a decimal comma, and it is still taken as -16.5, as the
    // saved setting below shows.
    integrated->setProperty("text", QStringLiteral("−16,5"));
    QMetaObject::invokeMethod(integrated, "editingFinished");
    QQuickItem* ceiling = find("customCeiling");
    // A +3 dBTP ceiling is refused: after editingFinished the field goes back to the kept -1.0.
    ceiling->setProperty("text", QStringLiteral("+3"));
    QMetaObject::invokeMethod(ceiling, "editingFinished");
    QmlHarness::advance(0.05);
    EXPECT_EQ(ceiling->property("text").toString(), "-1.0");
    EXPECT_EQ(judgement("Integrado"), "OK") << "-15.5 within -16.5 ± 1";
    expectNames(harness->view(), {"Integrado objetivo (LUFS): -16.5"});
    EXPECT_EQ(doubles.settings.value("mixLoudnessCustomIntegrated"), QVariant(-16.5));
    QAccessible::setActive(false);

    // A fresh launch reads the saved settings back: the picker is on Personalizado and the custom
    // integrated level reads -16.5.
    launch({"-vornTab", "2"});
    EXPECT_EQ(find("targetPicker")->property("displayText").toString(), "Personalizado");
    EXPECT_EQ(find("customIntegrated")->property("text").toString(), "-16.5");
}

TEST_F(MixViewTest, ReiniciarClearsTheProgrammeWithoutStopping)
{
    QAccessible::setActive(true);
    launch({"-vornTab", "2"});
    tap(find("analysisButton"));
    // Delivers `blocks` mono blocks of 4096 frames of a 1 kHz tone at `peakDbfs` peak, then lets
    // 0.1 s of virtual time pass.
    const auto deliver = [&](double peakDbfs, std::size_t blocks) {
        const std::vector<float> tone = sineWave(1000, 48000, 4096 * blocks, std::pow(10.0, peakDbfs / 20.0));
        for (std::size_t at = 0; at < tone.size(); at += 4096)
            ASSERT_TRUE(doubles.audioEngine.deliver({tone.data() + at, 4096, 48000}));
        QmlHarness::advance(0.1);
    };
    // 24 blocks (about 2 s) at -6 dBFS peak, then 48 (about 4.1 s) at -12: the louder part sets
    // the maximum momentary at -9.0 LUFS-M and the true peak at -6.0 dBTP.
    deliver(-6, 24);
    deliver(-12, 48);
    expectNames(harness->view(), {"Máx. M: -9.0 LUFS-M", "True Peak: -6.0 dBTP, OK"});

    // The reset clears the programme figures while recording goes on; the momentary readout keeps
    // showing -15.0 from the last input.
    tap(find("resetButton"));
    EXPECT_TRUE(audio().isRecording());
    expectNames(harness->view(), {"Integrado: sin medir", "LRA: sin medir", "Máx. M: sin medir", "True Peak: sin medir",
                                  "Momentáneo: -15.0 LUFS-M, Ajustar"});
    // The same -12 dBFS input again now gives figures from itself alone, with nothing left of the
    // -6 dBFS part.
    deliver(-12, 48);
    expectNames(harness->view(), {"Integrado: -15.1 LUFS-I, OK", "Máx. M: -15.0 LUFS-M", "True Peak: -12.0 dBTP, OK"});
    QAccessible::setActive(false);
}

TEST_F(MixViewTest, TheHistoryRepaintsAtMostTenTimesASecondOfInput)
{
    launch({"-vornTab", "2"});
    QQuickItem* history = find("loudnessHistory");
    ASSERT_NE(history, nullptr);
    tap(find("analysisButton"));
    QmlHarness::advance(0.1);
    // paints counts the history's redraws; it is taken after the first 0.1 s, so only the paints
    // caused by the input below are counted.
    const int before = history->property("paints").toInt();
    // 10 s of 512-frame blocks (about 94 a second), each published and drawn.
    const std::vector<float> tone = sineWave(1000, 48000, 48000 * 10, std::pow(10.0, -20.0 / 20.0));
    // 480000 frames hold 937 whole 512-frame blocks, each followed by 1/60 s of virtual time,
    // about 15.6 s in all, so the clock runs ahead of the 10 s of input.
    for (std::size_t at = 0; at + 512 <= tone.size(); at += 512) {
        ASSERT_TRUE(doubles.audioEngine.deliver({tone.data() + at, 512, 48000}));
        QmlHarness::advance(1.0 / 60);
    }
    const int paints = history->property("paints").toInt() - before;
    // Ten paints a second over 10 s of input is 100, plus the first one makes 101; at least 50
    // shows that the line still moves.
    EXPECT_LE(paints, 101) << "ten a second of input, and the first";
    EXPECT_GE(paints, 50) << "the line moves on";
}

TEST_F(MixViewTest, TheSystemPlaybackIsChosenRememberedAndShownInStereo)
{
    QAccessible::setActive(true);
    launch({"-vornTab", "2"});
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&harness->view());
    // Collects the names afresh on each call, so each check sees the tree as it is at that moment.
    const auto names = [&] {
        QStringList all;
        collectAccessibleNames(root, all);
        return all;
    };
    QAccessibleInterface* playback = findAccessible(root, QStringLiteral("Salida del sistema"));
    ASSERT_NE(playback, nullptr);
    EXPECT_TRUE(findAccessible(root, QStringLiteral("Micrófono"))->state().selected) << "the microphone by default";
    // The press sets the service's input source, marks the entry as selected and stores
    // systemOutput under mixInputSource.
    playback->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(audio().inputSource(), AudioInput::SystemOutput);
    EXPECT_TRUE(playback->state().selected);
    EXPECT_EQ(doubles.settings.value("mixInputSource"), QVariant(QStringLiteral("systemOutput")));

    // ANALIZAR, then 3 s of 1 kHz at -23 dBFS with the right side inverted.
    tap(find("analysisButton"));
    // Once ANALIZAR is tapped, the engine double's selected input is the system output.
    EXPECT_EQ(doubles.audioEngine.selectedInput(), AudioInput::SystemOutput);
    EXPECT_TRUE(names().contains("~0.82 estimado")) << "nothing measured yet";
    // `seconds * 12` blocks of 4096 frames, about 1.02 s for each second asked for; the right
    // channel is the left one negated and goes in as the block's second pointer.
    const auto deliverStereo = [&](double seconds) {
        const std::vector<float> left =
            sineWave(1000, 48000, 4096 * std::size_t(seconds * 12), std::pow(10.0, -23.0 / 20.0));
        std::vector<float> right(left.size());
        std::transform(left.begin(), left.end(), right.begin(), std::negate<>());
        for (std::size_t at = 0; at < left.size(); at += 4096)
            ASSERT_TRUE(doubles.audioEngine.deliver({left.data() + at, 4096, 48000, right.data() + at}));
        QmlHarness::advance(0.1);
    };
    deliverStereo(3);
    // With the two sides in exact antiphase, the correlation reads -1.00, the bar turns to the
    // danger colour and the Lissajous draws sample pairs.
    EXPECT_TRUE(names().contains("-1.00")) << names().join(" | ").toStdString();
    EXPECT_TRUE(names().contains("Momentáneo: -23.0 LUFS-M, Ajustar")) << names().join(" | ").toStdString();
    EXPECT_EQ(find("correlationBar")->findChild<QQuickItem*>()->property("colour").value<QColor>(),
              VornTheme::danger());
    EXPECT_TRUE(find("lissajous")->property("usesSamplePairs").toBool());

    // CHECK MONO: the inverted sides cancel before every meter.
    tap(find("monoButton"));
    EXPECT_TRUE(audio().isMonoChecking());
    // One more second of the same antiphase input, now folded to mono, so the momentary reads −∞.
    deliverStereo(1);
    EXPECT_TRUE(names().contains("Momentáneo: −∞ LUFS-M, Ajustar")) << names().join(" | ").toStdString();

    // Back to the microphone: the fixed correlation and the band pairs again.
    findAccessible(root, QStringLiteral("Micrófono"))
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    // Choosing the microphone during the analysis switches the engine double's input too, and the
    // correlation falls back to its ~0.82 estimate.
    EXPECT_EQ(doubles.audioEngine.selectedInput(), AudioInput::Microphone) << "the analysis moved with the choice";
    EXPECT_TRUE(names().contains("~0.82 estimado"));
    EXPECT_FALSE(find("lissajous")->property("usesSamplePairs").toBool());
    QAccessible::setActive(false);

    // The choice outlives the app; the mono check does not.
    audio().setInputSource(AudioInput::SystemOutput);
    // The source is set directly on the service after accessibility is off; the relaunch must find
    // it and the toggle on systemOutput, while the earlier mono check is off again.
    launch({"-vornTab", "2"});
    EXPECT_EQ(audio().inputSource(), AudioInput::SystemOutput);
    EXPECT_EQ(find("sourceToggle")->property("selection").toString(), "systemOutput");
    EXPECT_FALSE(audio().isMonoChecking());
}

} // namespace
