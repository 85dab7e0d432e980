// The sound level meter's texts on the room screen.

#include "Services/Meters/SoundLevelText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

namespace {

using SoundLevelOffset::RunCheck;

// A level of minus infinity, as digital silence reads in decibels; the text shows it as a minus
// sign and the infinity symbol in either unit instead of a number.
constexpr double minusInfinity = -std::numeric_limits<double>::infinity();

} // namespace

TEST(SoundLevelTextTest, LevelsReadInDbSplOnceCalibratedAndInDbfsBefore)
{
    struct Case {
        double dbfs;
        FrequencyWeighting weighting;
        std::optional<double> offset;
        QString text;
    };
    // The offset is added to the dBFS figure and the sum is rounded to one decimal: -31.24 + 103.6
    // = 72.36 gives "72.4", and -0.04 + 120 = 119.96 gives "120.0". The weighting's letter follows
    // in parentheses.
    const std::vector<Case> cases = {
        {-31.24, FrequencyWeighting::A, std::nullopt, QStringLiteral("-31.2 dBFS (A)")},
        {-31.24, FrequencyWeighting::A, 103.6, QStringLiteral("72.4 dB SPL (A)")},
        {-0.04, FrequencyWeighting::C, 120.0, QStringLiteral("120.0 dB SPL (C)")},
        {2.96, FrequencyWeighting::Z, std::nullopt, QStringLiteral("3.0 dBFS (Z)")},
        {minusInfinity, FrequencyWeighting::C, std::nullopt, QStringLiteral("\u2212\u221E dBFS (C)")},
        {minusInfinity, FrequencyWeighting::Z, 120.0, QStringLiteral("\u2212\u221E dB SPL (Z)")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SoundLevelText::level(c.dbfs, c.weighting, c.offset), c.text);
}

TEST(SoundLevelTextTest, OnlyAnUncalibratedLevelCarriesANote)
{
    // The note depends only on whether an offset is present, so an offset of exactly 0.0 still
    // counts as calibrated and carries no note.
    EXPECT_EQ(SoundLevelText::offsetNote(std::nullopt), QStringLiteral("Sin calibrar: nivel relativo en dBFS"));
    EXPECT_TRUE(SoundLevelText::offsetNote(0.0).isEmpty());
}

TEST(SoundLevelTextTest, EveryRefusedCalibratorRunSaysWhy)
{
    // An accepted run gives no problem text. The figures after the check belong to the run, and
    // the frequency case below shows that the third figure is the one the text reports.
    EXPECT_TRUE(SoundLevelText::runProblem({RunCheck::Accepted, 120.0, 1000.0, -26.0}).isEmpty());
    std::vector<QString> seen;
    for (const RunCheck check : {RunCheck::NoSignal, RunCheck::TooShort, RunCheck::Overloaded, RunCheck::TooQuiet,
                                 RunCheck::NotATone, RunCheck::WrongFrequency, RunCheck::Unsteady}) {
        // Only the check is given and the remaining figures are value-initialised. Each refusal
        // text must be non-empty and must differ from every earlier one, so no two checks share a
        // message.
        const QString text = SoundLevelText::runProblem({check});
        EXPECT_FALSE(text.isEmpty());
        EXPECT_EQ(std::count(seen.begin(), seen.end(), text), 0) << text.toStdString();
        seen.push_back(text);
    }
    // What to do about it, in the figures the run was held to.
    const struct {
        SoundLevelOffset::CalibratorRun run;
        const char* says;
    } cases[] = {
        {{RunCheck::TooShort}, "1 s"},
        {{RunCheck::Overloaded}, "-3 dBFS"},
        {{RunCheck::TooQuiet}, "-60 dBFS"},
        {{RunCheck::NotATone}, "20 dB"},
        {{RunCheck::WrongFrequency, 0, 502.4, -20}, "502 Hz"},
    };
    // Each text must quote the limit the run failed. The measured frequency is shown to the whole
    // hertz, so 502.4 appears as "502 Hz".
    for (const auto& c : cases)
        EXPECT_TRUE(SoundLevelText::runProblem(c.run).contains(QString::fromUtf8(c.says)))
            << SoundLevelText::runProblem(c.run).toStdString();
}
