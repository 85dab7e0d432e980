// The mix tab as the app draws it at phone resolution: the demo spectrum in
// stereo and mono, the system's stereo playback measured and its mono fold,
// and the loudness card measuring a tone and silence. Every part must show
// something and the states must show in their colours. The pictures are kept
// in the folder VORN_SCREEN_SHOTS names.

#include "AudioSignals.h"
#include "ScreenShotFixture.h"
#include "Views/Components/VornTheme.h"

#include <QQuickItem>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace ShotMeasures;

// Adds nothing to ScreenShotFixture. launch, shoot, tap, find, region, colourShare and
// expectEveryPartDrawn all come from it.
class MixShotTest : public ScreenShotFixture {};

TEST_F(MixShotTest, TheMixTabInStereoAndMonoOnTheDemoSpectrum)
{
    // The launch arguments open tab 2, the mix tab.
    launch({"-vornTab", "2"});
    audio().startDemoSpectrum();
    const QImage stereo = shoot("mix-stereo");
    expectEveryPartDrawn(stereo, {"correlationBar", "maskingBars", "stereoTag"});
    expectEveryPartDrawn(stereo, {"lissajous"}, 0.002); // 31 small dots
    const double amberInStereo = colourShare(stereo, region(stereo, "lissajous"), VornTheme::warning(), 90);
    // In stereo the lissajous shows almost no amber. The mono shot must show at least 0.0001 more.
    EXPECT_LT(amberInStereo, 0.00005);

    tap(find("monoButton"));
    const QImage mono = shoot("mix-mono");
    EXPECT_GT(colourShare(mono, region(mono, "lissajous"), VornTheme::warning(), 90), amberInStereo + 0.0001)
        << "amber dots on the centre line";
    expectEveryPartDrawn(mono, {"analysisButton", "monoButton"});
    // More than 30 % of the mono button's region must match the amber while it is on.
    EXPECT_GT(colourShare(mono, region(mono, "monoButton"), VornTheme::warning(), 40), 0.3) << "amber when on";

    scrollToEnd();
    const QImage card = shoot("mix-mono-loudness");
    expectEveryPartDrawn(card, {"loudnessReadouts"});
}

TEST_F(MixShotTest, TheLoudnessCardMeasuringAToneAndThenSilence)
{
    launch({"-vornTab", "2"});
    const auto analyse = [&](const std::vector<float>& input) {
        tap(find("analysisButton"));
        // Only whole 4096-frame blocks are delivered; a shorter tail would be dropped.
        for (std::size_t at = 0; at + 4096 <= input.size(); at += 4096)
            doubles.audioEngine.deliver({input.data() + at, 4096, 48000});
        // The harness advances 0.1 before the second tap stops the analysis.
        QmlHarness::advance(0.1);
        tap(find("analysisButton"));
        scrollToEnd();
    };
    // 10^(−12/20) ≈ 0.251 gives a 1 kHz sine peaking at −12 dBFS. Its 36 blocks last about 3.07 s.
    analyse(sineWave(1000, 48000, 4096 * 36, std::pow(10.0, -12.0 / 20.0)));
    const QImage tone = shoot("mix-loudness-tone");
    expectEveryPartDrawn(tone, {"loudnessReadouts"});

    // 12 blocks of zeros, about 1 s of silence.
    analyse(std::vector<float>(4096 * 12, 0.0f));
    const QImage silence = shoot("mix-loudness-silence");
    expectEveryPartDrawn(silence, {"loudnessReadouts"});
}

TEST_F(MixShotTest, TheLoudnessCardBeforeMeasuringThenWithEachTargetAndItsHistory)
{
    launch({"-vornTab", "2"});
    scrollToEnd();
    const QImage before = shoot("mix-loudness-unmeasured");
    expectEveryPartDrawn(before, {"loudnessReadouts", "compactReadouts", "targetPicker", "resetButton"});
    const double lineBefore = colourShare(before, region(before, "loudnessHistory"), VornTheme::accentBright(), 40);
    // Before any measurement the history region must hold next to no accent-bright line.
    EXPECT_LT(lineBefore, 0.001) << "no line before a measurement";

    // 24 s of a tone whose level steps every 4 s, around -16 LUFS.
    tap(find("analysisButton"));
    // Each step of 47 blocks is 192512 frames, about 4.01 s at 48 kHz, so the six steps make about
    // 24 s.
    for (const double peakDbfs : {-14.0, -11.0, -15.0, -9.0, -13.0, -12.0}) {
        const std::vector<float> tone = sineWave(1000, 48000, 4096 * 47, std::pow(10.0, peakDbfs / 20.0));
        for (std::size_t at = 0; at + 4096 <= tone.size(); at += 4096)
            doubles.audioEngine.deliver({tone.data() + at, 4096, 48000});
        QmlHarness::advance(0.1);
    }
    QQuickItem* picker = find("targetPicker");
    const char* shots[] = {"mix-loudness-streaming14", "mix-loudness-apple16", "mix-loudness-podcast16",
                           "mix-loudness-ebu23",       "mix-loudness-atsc24",  "mix-loudness-custom"};
    for (int index = 0; index < 6; ++index) {
        // Invokes the picker's activated signal as a user's choice would. Indices 0 to 5 go
        // through the targets named in shots.
        QMetaObject::invokeMethod(picker, "activated", Q_ARG(int, index));
        scrollToEnd();
        const QImage shot = shoot(QString::fromLatin1(shots[index]));
        expectEveryPartDrawn(shot, {"loudnessReadouts", "compactReadouts"});
        // Under every target the history must show more accent-bright line than before measuring.
        EXPECT_GT(colourShare(shot, region(shot, "loudnessHistory"), VornTheme::accentBright(), 40), lineBefore + 0.005)
            << shots[index] << ": the history's line";
    }
}

TEST_F(MixShotTest, TheMixTabMeasuringAStereoProgrammeAndItsMonoFold)
{
    launch({"-vornTab", "2"});
    audio().setInputSource(AudioInput::SystemOutput);
    tap(find("analysisButton"));
    // A programme with a centred bass line, a lead panned left and a wide,
    // decorrelated ambience.
    const auto play = [&](double seconds, unsigned seed) {
        // Twelve 4096-frame blocks are about 1.02 s, so play(3, …) delivers 36 whole blocks.
        const std::size_t frames = 4096 * static_cast<std::size_t>(seconds * 12);
        const std::vector<float> bass = sineWave(110, 48000, frames, 0.25);
        const std::vector<float> lead = sineWave(660, 48000, frames, 0.12);
        const std::vector<float> ambienceLeft = whiteNoise(0.05f, frames, seed);
        const std::vector<float> ambienceRight = whiteNoise(0.05f, frames, seed + 1);
        std::vector<float> left(frames), right(frames);
        for (std::size_t n = 0; n < frames; ++n) {
            left[n] = bass[n] + lead[n] + ambienceLeft[n];
            // The right channel takes the bass in full but the lead at 0.3, which places the lead
            // left. Separate seeds make the two ambience channels differ.
            right[n] = bass[n] + 0.3f * lead[n] + ambienceRight[n];
        }
        // frames is a multiple of 4096, so every block is full. The right channel goes in as the
        // block's fourth field.
        for (std::size_t at = 0; at < frames; at += 4096)
            doubles.audioEngine.deliver({left.data() + at, 4096, 48000, right.data() + at});
        QmlHarness::advance(0.1);
    };
    play(3, 1);
    scrollToTop(); // the taps brought the buttons into view
    const QImage stereo = shoot("mix-playback-stereo");
    expectEveryPartDrawn(stereo, {"lissajous", "correlationBar", "sourceToggle"});
    // Accent-bright points must cover more than 0.002 of the lissajous in stereo.
    EXPECT_GT(colourShare(stereo, region(stereo, "lissajous"), VornTheme::accentBright(), 60), 0.002)
        << "a cloud of sample pairs";
    EXPECT_GT(colourShare(stereo, region(stereo, "correlationBar"), VornTheme::success(), 40), 0.05)
        << "mostly in phase";
    scrollToEnd();
    shoot("mix-playback-stereo-loudness");

    tap(find("monoButton"));
    // New seeds give ambience different from the stereo pass.
    play(2, 3);
    scrollToTop();
    const QImage mono = shoot("mix-playback-mono");
    EXPECT_GT(colourShare(mono, region(mono, "lissajous"), VornTheme::warning(), 60), 0.002)
        << "amber pairs on the mid axis";
    // In mono, next to no accent-coloured points may remain off the amber axis.
    EXPECT_LT(colourShare(mono, region(mono, "lissajous"), VornTheme::accentBright(), 60), 0.0005);
    scrollToEnd();
    shoot("mix-playback-mono-loudness");
}

} // namespace
