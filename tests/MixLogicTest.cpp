// The mix screen's decisions, by tables: the loudness readouts and their
// judgement against each delivery target, the targets kept in the settings,
// the buttons, the input choices and the stereo image shown.

#include "Views/Components/VornTheme.h"
#include "Views/Mix/LoudnessTargets.h"
#include "Views/Mix/MixAssistant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Stands for figures with nothing to measure; the readouts show it as −∞.
constexpr double silence = -std::numeric_limits<double>::infinity();

// In field order: momentary, short-term, integrated, a range of 4 LU, true peak, the two maxima
// one LU above their current figures, and measured set to true.
LoudnessMeter::Reading steady(double momentary, double shortTerm, double integrated, double truePeak)
{
    return {momentary, shortTerm, integrated, 4.0, truePeak, momentary + 1, shortTerm + 1, true};
}

LoudnessTargets::Target preset(const char* key)
{
    // The two zeros are the integrated level and the true-peak ceiling that a custom key would
    // take.
    return LoudnessTargets::targetForKey(QString::fromLatin1(key), 0, 0);
}

TEST(MixLogicTest, EachTargetJudgesItsFiguresInsideItsWindowsBothEndsIncluded)
{
    // Both window ends count as inside. For streaming14, a momentary of −9 and a short-term of −14
    // pass, while −8.99 and −14.01 get "Ajustar". A true peak of −1 passes and −0.9 does not.
    const struct {
        LoudnessTargets::Target target;
        LoudnessMeter::Reading reading;
        const char* momentary;
        const char* shortTerm;
        const char* integrated;
        const char* truePeak;
    } cases[] = {
        // The default keeps the card's first windows; a true peak far under its ceiling is fine.
        {preset("streaming14"), steady(-14, -9, -16, -6.4), "OK", "OK", "OK", "OK"},
        {preset("streaming14"), steady(-9, -14, -14, -1), "OK", "OK", "OK", "OK"},
        {preset("streaming14"), steady(-8.99, -14.01, -13.99, -0.9), "Ajustar", "Ajustar", "Ajustar", "Ajustar"},
        {preset("streaming14"), steady(-14.01, -16, -16.01, silence), "Ajustar", "Ajustar", "Ajustar", "OK"},
        {preset("apple16"), steady(-16, -16, -16, -1.5), "OK", "OK", "OK", "OK"},
        {preset("apple16"), steady(-17.1, -10.9, -17.1, -0.5), "Ajustar", "Ajustar", "Ajustar", "Ajustar"},
        {preset("podcast16"), steady(-16, -16, -15, -1), "OK", "OK", "OK", "OK"},
        {preset("podcast16"), steady(-23, -23, -23, -9), "Ajustar", "Ajustar", "Ajustar", "OK"},
        {preset("ebu23"), steady(-23, -23, -23, -9), "OK", "OK", "OK", "OK"},
        {preset("ebu23"), steady(-16, -16, -16, -1), "Ajustar", "Ajustar", "Ajustar", "OK"},
        {preset("atsc24"), steady(-24, -19, -22, -2), "OK", "OK", "OK", "OK"},
        {preset("atsc24"), steady(-26.1, -18.9, -21.9, -1.5), "Ajustar", "Ajustar", "Ajustar", "Ajustar"},
        {LoudnessTargets::custom(-20, -3), steady(-21, -15, -19, -3), "OK", "OK", "OK", "OK"},
        {LoudnessTargets::custom(-20, -3), steady(-21.1, -14.9, -21.1, -2.9), "Ajustar", "Ajustar", "Ajustar",
         "Ajustar"},
    };
    for (const auto& c : cases) {
        // readouts holds momentary, integrated and true peak in that order. compactReadouts holds
        // short-term first, then range and the two maxima.
        const auto main = MixAssistantView::readouts(c.reading, c.target);
        const auto compact = MixAssistantView::compactReadouts(c.reading, c.target);
        const std::string name = c.target.key.toStdString() + " at " + std::to_string(c.reading.integrated);
        EXPECT_EQ(MixAssistantView::judgementText(main[0]), c.momentary) << name;
        EXPECT_EQ(MixAssistantView::judgementText(compact[0]), c.shortTerm) << name;
        EXPECT_EQ(MixAssistantView::judgementText(main[1]), c.integrated) << name;
        EXPECT_EQ(MixAssistantView::judgementText(main[2]), c.truePeak) << name;
        // The colour uses strict greater-than, so a peak exactly at the ceiling, such as −1
        // against streaming14, is drawn in success colour.
        EXPECT_EQ(main[2].colour,
                  c.reading.truePeak > c.target.truePeakCeiling ? VornTheme::danger() : VornTheme::success())
            << name;
        // Of the compact readouts only the short-term figure carries a judgement.
        for (const MixAssistantView::Readout& unjudged : {compact[1], compact[2], compact[3]})
            EXPECT_EQ(MixAssistantView::judgementText(unjudged), "") << name << ": range and maxima are not judged";
    }
}

TEST(MixLogicTest, FiguresReadWhatWasMeasuredAndNothingBefore)
{
    const LoudnessTargets::Target streaming = LoudnessTargets::presets().front();
    // Flattens all seven readouts, main then compact, into "value | spoken" strings in screen
    // order.
    const auto spoken = [&](const std::optional<LoudnessMeter::Reading>& reading) {
        QStringList all;
        for (const auto& readout : MixAssistantView::readouts(reading, streaming))
            all << MixAssistantView::valueText(readout) + QStringLiteral(" | ") + MixAssistantView::spokenText(readout);
        for (const auto& readout : MixAssistantView::compactReadouts(reading, streaming))
            all << MixAssistantView::valueText(readout) + QStringLiteral(" | ") + MixAssistantView::spokenText(readout);
        return all;
    };
    // After a reset, measured is false and the integrated, peak, range and maxima figures are
    // empty. The momentary and short-term windows still carry values.
    LoudnessMeter::Reading afterReset = steady(-15, -16, silence, silence);
    afterReset.range = afterReset.maxMomentary = afterReset.maxShortTerm = silence;
    afterReset.measured = false;
    // Measured but silent: every figure is −∞. The loudness figures get "Ajustar", while the true
    // peak is "OK" because −∞ is below any ceiling.
    LoudnessMeter::Reading quiet = steady(silence, silence, silence, silence);
    quiet.range = quiet.maxMomentary = quiet.maxShortTerm = silence;
    const struct {
        const char* name;
        std::optional<LoudnessMeter::Reading> reading;
        QStringList expected;
    } cases[] = {
        {"nothing measured",
         std::nullopt,
         {"— | Momentáneo: sin medir", "— | Integrado: sin medir", "— | True Peak: sin medir",
          "— | Corto plazo: sin medir", "— | LRA: sin medir", "— | Máx. M: sin medir", "— | Máx. S: sin medir"}},
        {"a reset: the windows run on",
         afterReset,
         {"-15.0 | Momentáneo: -15.0 LUFS-M, Ajustar", "— | Integrado: sin medir", "— | True Peak: sin medir",
          "-16.0 | Corto plazo: -16.0 LUFS-S, Ajustar", "— | LRA: sin medir", "— | Máx. M: sin medir",
          "— | Máx. S: sin medir"}},
        {"measured",
         steady(-9.96, -12.04, -14.94, -1.04),
         {"-10.0 | Momentáneo: -10.0 LUFS-M, OK", "-14.9 | Integrado: -14.9 LUFS-I, OK",
          "-1.0 | True Peak: -1.0 dBTP, OK", "-12.0 | Corto plazo: -12.0 LUFS-S, OK", "4.0 | LRA: 4.0 LU",
          "-9.0 | Máx. M: -9.0 LUFS-M", "-11.0 | Máx. S: -11.0 LUFS-S"}},
        {"silence",
         quiet,
         {"−∞ | Momentáneo: −∞ LUFS-M, Ajustar", "−∞ | Integrado: −∞ LUFS-I, Ajustar", "−∞ | True Peak: −∞ dBTP, OK",
          "−∞ | Corto plazo: −∞ LUFS-S, Ajustar", "−∞ | LRA: −∞ LU", "−∞ | Máx. M: −∞ LUFS-M",
          "−∞ | Máx. S: −∞ LUFS-S"}},
    };
    // Values round to one decimal. In the "measured" case −9.96 shows as −10.0 and −14.94 as
    // −14.9, and the maxima, each one LU above, show −8.96 as −9.0 and −11.04 as −11.0.
    for (const auto& c : cases)
        EXPECT_EQ(spoken(c.reading), c.expected) << c.name;
}

TEST(MixLogicTest, TargetsAreKeptByKeyAndTypedLevelsAreChecked)
{
    QStringList labels;
    for (const LoudnessTargets::Target& target : LoudnessTargets::presets()) {
        labels << target.label;
        // Each preset's key leads back to the same target.
        EXPECT_EQ(LoudnessTargets::targetForKey(target.key, 0, 0).label, target.label);
    }
    EXPECT_EQ(labels, QStringList({"Streaming −14", "Apple −16", "Podcast −16", "EBU R128 −23", "ATSC A/85 −24"}));
    // An empty value, unknown text and a number all fall back to streaming14.
    for (const QVariant& unknown : {QVariant(), QVariant(QStringLiteral("louder")), QVariant(3)})
        EXPECT_EQ(LoudnessTargets::targetForKey(unknown, 0, 0).key, "streaming14") << unknown.toString().toStdString();
    const LoudnessTargets::Target own = LoudnessTargets::targetForKey(QStringLiteral("custom"), -18, -2);
    EXPECT_EQ(own.label, "Personalizado");
    EXPECT_EQ(own.integrated, -18);
    EXPECT_EQ(own.truePeakCeiling, -2);

    // Typed levels may use a Unicode minus, a decimal comma and surrounding spaces.
    // integratedRange accepts −40 and −5 and rejects −41 and −4.9. Units, nan and infinity are
    // refused.
    const struct {
        const char* typed;
        std::optional<double> level;
    } typed[] = {
        {"-16", -16.0},        {"−16,5", -16.5},           {" -23.0 ", -23.0},    {"-40", -40.0},
        {"-5", -5.0},          {"-4.9", std::nullopt},     {"-41", std::nullopt}, {"", std::nullopt},
        {"abc", std::nullopt}, {"-16 LUFS", std::nullopt}, {"nan", std::nullopt}, {"-inf", std::nullopt},
    };
    for (const auto& t : typed)
        EXPECT_EQ(LoudnessTargets::parseLevel(QString::fromUtf8(t.typed), LoudnessTargets::integratedRange), t.level)
            << t.typed;
    // A stored number inside ceilingRange is kept. A value of 3 is out of range, and the text "−2"
    // is not taken as a number, so both give the fallback −1.
    EXPECT_EQ(LoudnessTargets::storedLevel(QVariant(-2.5), LoudnessTargets::ceilingRange, -1), -2.5);
    EXPECT_EQ(LoudnessTargets::storedLevel(QVariant(3.0), LoudnessTargets::ceilingRange, -1), -1);
    EXPECT_EQ(LoudnessTargets::storedLevel(QVariant(QStringLiteral("-2")), LoudnessTargets::ceilingRange, -1), -1);
}

TEST(MixLogicTest, TheMicrophonesCorrelationIsMarkedAsAnEstimate)
{
    // With the second argument true the value gets a tilde; both forms show two decimals.
    EXPECT_EQ(MixAssistantView::correlationText(0.82, true), "~0.82");
    EXPECT_EQ(MixAssistantView::correlationText(-0.5, false), "-0.50");
}

TEST(MixLogicTest, ButtonLooks)
{
    // The running look shades from warning to danger, while the idle look has the same colour at
    // both ends.
    const MixAssistantView::AnalysisLook running = MixAssistantView::analysisLook(true);
    EXPECT_EQ(running.title, "DETENER");
    EXPECT_EQ(running.icon, "stop.fill");
    EXPECT_EQ(running.gradientStart, VornTheme::warning());
    EXPECT_EQ(running.gradientEnd, VornTheme::danger());
    const MixAssistantView::AnalysisLook idle = MixAssistantView::analysisLook(false);
    EXPECT_EQ(idle.title, "ANALIZAR");
    EXPECT_EQ(idle.icon, "mic.fill");
    EXPECT_EQ(idle.gradientStart, idle.gradientEnd);
    EXPECT_EQ(MixAssistantView::monoLook(true).icon, "speaker.wave.2.fill");
    EXPECT_EQ(MixAssistantView::monoLook(true).text, QColor(Qt::black));
    EXPECT_EQ(MixAssistantView::monoLook(false).icon, "speaker.wave.1");
    // When mono is off the shadow is fully transparent.
    EXPECT_EQ(MixAssistantView::monoLook(false).shadow.alpha(), 0);
}

TEST(MixLogicTest, InputChoicesAndTheKeysTheSettingsKeep)
{
    QStringList labels;
    for (const MixAssistantView::InputChoice& choice : MixAssistantView::inputChoices()) {
        labels << choice.label;
        // Every choice's input survives a trip through its settings key.
        EXPECT_EQ(MixAssistantView::inputForKey(MixAssistantView::keyForInput(choice.input)), choice.input);
    }
    EXPECT_EQ(labels, (QStringList{"Micrófono", "Salida del sistema"}));

    // Only the exact keys map to an input. Anything else, including a first launch, a change of
    // case, a label or a number, gives the microphone.
    const std::pair<QVariant, AudioInput> stored[] = {
        {QStringLiteral("systemOutput"), AudioInput::SystemOutput},
        {QStringLiteral("microphone"), AudioInput::Microphone},
        {QVariant(), AudioInput::Microphone},                           // first launch
        {QStringLiteral("SystemOutput"), AudioInput::Microphone},       // keys are exact
        {QStringLiteral("Salida del sistema"), AudioInput::Microphone}, // a label is no key
        {QVariant(1), AudioInput::Microphone},                          // not text
    };
    for (const auto& [value, input] : stored)
        EXPECT_EQ(MixAssistantView::inputForKey(value), input) << value.toString().toStdString();
}

TEST(MixLogicTest, OnlyTheSystemPlaybacksMeasuredImageIsShown)
{
    const struct {
        AudioInput input;
        bool hasStereoImage;
        bool shown;
        double correlation; // shown for a measured -0.4
    } cases[] = {
        {AudioInput::Microphone, false, false, 0.82},
        {AudioInput::Microphone, true, false, 0.82}, // an earlier playback measurement
        {AudioInput::SystemOutput, false, false, 0.82},
        {AudioInput::SystemOutput, true, true, -0.4},
    };
    for (const auto& c : cases) {
        // The image shows only for system output with a measured stereo image. When hidden,
        // shownCorrelation gives 0.82 instead of the measured −0.4.
        const bool shown = MixAssistantView::showsStereoImage(c.input, c.hasStereoImage);
        EXPECT_EQ(shown, c.shown);
        EXPECT_DOUBLE_EQ(MixAssistantView::shownCorrelation(shown, -0.4), c.correlation);
    }
}

} // namespace
