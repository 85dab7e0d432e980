// The room correction's fit: filters where made-up rooms have their modes,
// within the limits a room allows, narrow dips left alone, the predicted
// response as the cookbook's filters give it, and a clear outcome for input
// that cannot be fitted.

#include "Biquad.h"
#include "ModalResponse.h"
#include "Services/Correction/CorrectionFitter.h"
#include "Services/Correction/CorrectionTexts.h"
#include "Services/Correction/DeviationGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using CorrectionFitter::Outcome;
using ModalResponse::Mode;

constexpr double rate = 48000;

// Distance in octaves regardless of order, since the log of the ratio is taken in absolute value:
// 63 and 126 Hz are 1 apart, 126 and 63 Hz too.
double octavesApart(double a, double b) { return std::abs(std::log2(a / b)); }

// The cookbook's gain of `filters` in series at `frequency`.
double cookbookDb(const std::vector<PeakingFilter>& filters, double frequency)
{
    // Gains in dB of filters in series add because their magnitudes multiply; with no filters the
    // result is 0 dB.
    double db = 0;
    for (const PeakingFilter& filter : filters)
        db += Biquad::peaking(filter.frequency, filter.gainDb, filter.q, rate).magnitudeDb(frequency, rate);
    return db;
}

// Numbers the filters from 1, one line each, so a failing case's trace shows what the fit chose.
std::string described(const std::vector<PeakingFilter>& filters)
{
    std::string text;
    for (std::size_t i = 0; i < filters.size(); ++i)
        text += CorrectionTexts::filterLine(static_cast<int>(i + 1), filters[i]).toStdString() + "\n";
    return text;
}

// What holds for any fit: the limits on each filter and on the filters
// together, the count, the range, the order, and every figure finite.
void expectWithinTheRules(const CorrectionFitter::Result& result, const CorrectionFitter::Settings& settings)
{
    // A negative maxFilters is clamped to 0 before the cast; -1 cast straight to size_t would be a
    // huge bound that any count passes.
    EXPECT_LE(result.filters.size(), static_cast<std::size_t>(std::max(0, settings.maxFilters)));
    for (std::size_t i = 0; i < result.filters.size(); ++i) {
        const PeakingFilter& filter = result.filters[i];
        EXPECT_GE(filter.gainDb, CorrectionFitter::deepestCutDb);
        EXPECT_LE(filter.gainDb, CorrectionFitter::largestBoostDb);
        EXPECT_GE(filter.frequency, settings.lowHz);
        EXPECT_LE(filter.frequency, settings.highHz);
        EXPECT_GE(filter.q, CorrectionFitter::lowestQ);
        // Filters with positive gain are held to highestBoostQ; cuts and filters at exactly 0 dB
        // are held to highestQ.
        EXPECT_LE(filter.q, filter.gainDb > 0 ? CorrectionFitter::highestBoostQ : CorrectionFitter::highestQ);
        if (i > 0) {
            // Frequencies must not decrease; two filters at the same frequency still pass.
            EXPECT_LE(result.filters[i - 1].frequency, filter.frequency);
        }
    }
    // Sweeps the range in 1/96-octave steps; 20 to 300 Hz is about 3.9 octaves, about 375 points.
    // The sum of all filters must stay within the single-filter limits, with 0.05 dB slack for
    // rounding.
    for (double f = settings.lowHz; f <= settings.highHz; f *= std::pow(2.0, 1.0 / 96)) {
        const double db = cookbookDb(result.filters, f);
        EXPECT_LE(db, CorrectionFitter::largestBoostDb + 0.05) << f;
        EXPECT_GE(db, CorrectionFitter::deepestCutDb - 0.05) << f;
    }
    EXPECT_TRUE(std::isfinite(result.rmsBeforeDb));
    EXPECT_TRUE(std::isfinite(result.rmsAfterDb));
    // Predicted points keep the input's unreadable frequencies, so only points with a usable
    // frequency are checked, and there only against infinity.
    for (const FineResponse::Point& point : result.predicted)
        if (std::isfinite(point.frequency) && point.frequency > 0) {
            EXPECT_FALSE(std::isinf(point.db)) << point.frequency;
        }
}

// How far the measurement stands above the aligned target at `frequency`,
// as the fit sees it.
double heightAboveTarget(const DeviationGrid& grid, double frequency)
{
    // Takes the grid point nearest in octaves rather than in Hz and returns its deviation without
    // interpolating; the grid needs at least one frequency.
    const std::vector<double>& f = grid.frequencies();
    const auto nearest = std::min_element(f.begin(), f.end(), [&](double a, double b) {
        return octavesApart(a, frequency) < octavesApart(b, frequency);
    });
    return grid.deviationDb()[static_cast<std::size_t>(nearest - f.begin())];
}

TEST(CorrectionFitterTest, CutsEachModeAndLeavesTheNotchAlone)
{
    struct Case {
        const char* name;
        std::vector<Mode> modes;
        ModalResponse::Grid grid;
        int maxFilters;
    };
    // Peaks to cut, a notch (Q 10: under 1/6 octave wide) and a broad dip,
    // on the smoothings a measurement gives.
    const std::vector<Mode> room = {{63, 8, 5}, {110, 5, 3}, {180, -12, 10}, {40, -4, 1.2}};
    // All three cases share the room; they differ in smoothing and in the filter cap. Four filters
    // still cover the two peaks.
    const Case cases[] = {
        {"1/12 octave", room, {20, 20000, 12}, 8},
        {"1/48 octave, smoother", room, {20, 20000, 48, 0.15}, 8},
        {"four filters", room, {20, 20000, 12}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<FineResponse::Point> measured = ModalResponse::points(c.modes, c.grid);
        CorrectionFitter::Settings settings;
        settings.maxFilters = c.maxFilters;
        // The default Settings apart from maxFilters, so the range is the default one checked
        // below.
        const CorrectionFitter::Result result = CorrectionFitter::fit(measured, settings);
        SCOPED_TRACE(described(result.filters));
        // ASSERT returns from the whole test, so the later cases are skipped once one fails to
        // fit.
        ASSERT_EQ(result.outcome, Outcome::Fitted);
        expectWithinTheRules(result, settings);
        for (const Mode& mode : c.modes) {
            SCOPED_TRACE(testing::Message() << mode.frequency << " Hz " << mode.gainDb << " dB Q " << mode.q);
            // A peak needs a filter within 1/6 octave whose gain cancels it to 2 dB: for 63 Hz +8
            // dB, a filter between about 56 and 71 Hz with gain from -10 to -6 dB.
            if (mode.gainDb > 0) {
                const bool cut = std::any_of(result.filters.begin(), result.filters.end(), [&](const auto& filter) {
                    return octavesApart(filter.frequency, mode.frequency) <= 1.0 / 6 &&
                           std::abs(filter.gainDb + mode.gainDb) <= 2;
                });
                EXPECT_TRUE(cut);
            } else if (mode.q >= 10) {
                // Not lifted anywhere down its sides to half its depth.
                const double halfOctaves = std::asinh(1 / (2 * mode.q)) / std::log(2.0);
                for (const double side : {-halfOctaves, 0.0, halfOctaves})
                    EXPECT_LE(cookbookDb(result.filters, mode.frequency * std::exp2(side)), 0.05) << side;
                // The notch must be reported within 1/12 octave of its centre. The broad dip at 40
                // Hz falls in neither branch and is not checked per mode.
                const bool named = std::any_of(result.narrowDipsHz.begin(), result.narrowDipsHz.end(), [&](double dip) {
                    return octavesApart(dip, mode.frequency) <= 1.0 / 12;
                });
                EXPECT_TRUE(named);
            }
        }
        // The residual must be at most half the deviation before, for every smoothing and filter
        // cap.
        EXPECT_LE(result.rmsAfterDb, result.rmsBeforeDb / 2);
        // Little more than the ripple is left, outside the notch.
        EXPECT_LE(result.rmsAfterDb, 0.4);
        // Settings left the range alone, so the result reports the default 20–300 Hz.
        EXPECT_EQ(result.lowHz, 20);
        EXPECT_NEAR(result.highHz, 300, 1e-9);
    }
}

// Where modes crowd, their skirts lift the response between them: each mode
// is cut by what stands above the target there, by its own filter or a broad
// one it shares with its neighbours, and the valleys between them are not
// taken for cancellations.
TEST(CorrectionFitterTest, CrowdedModesAreCutByWhatStandsAboveTheTarget)
{
    // An empty grid {} takes ModalResponse::Grid's defaults; notchHz marks the one mode expected
    // to come back as a narrow dip.
    struct Room {
        std::vector<Mode> modes;
        ModalResponse::Grid grid;
        double notchHz;
    };
    // The first two rooms differ only in the spacing of some modes; the third comes from
    // ModalResponse's own crowded set.
    const Room rooms[] = {
        {{{32, 6, 6}, {50, 9, 8}, {80, 7, 4}, {125, -12, 12}, {160, 6, 5}, {240, 4, 6}}, {}, 125},
        {{{32, 6, 6}, {48, 9, 8}, {75, 7, 4}, {125, -12, 12}, {150, 6, 5}, {220, 4, 6}}, {}, 125},
        {ModalResponse::crowdedLowEnd, ModalResponse::fineResponseGrid, ModalResponse::crowdedLowEndNotchHz},
    };
    for (const Room& room : rooms) {
        const std::vector<Mode>& modes = room.modes;
        const std::vector<FineResponse::Point> measured = ModalResponse::points(modes, room.grid);
        const CorrectionFitter::Result result = CorrectionFitter::fit(measured);
        SCOPED_TRACE(described(result.filters));
        ASSERT_EQ(result.outcome, Outcome::Fitted);
        // {} is a default Settings, matching the default fit above.
        expectWithinTheRules(result, {});
        // Rebuilds the deviation grid over the same 20–300 Hz with the default target, to read how
        // high each mode stands above it.
        const std::optional<DeviationGrid> grid = DeviationGrid::make(measured, 20, 300, {}, rate);
        ASSERT_TRUE(grid);
        for (const Mode& mode : modes) {
            SCOPED_TRACE(testing::Message() << mode.frequency << " Hz " << mode.gainDb << " dB Q " << mode.q);
            // Exactly one narrow dip is expected, so the valleys between crowded modes must not be
            // reported as dips.
            if (mode.frequency == room.notchHz) {
                EXPECT_LE(cookbookDb(result.filters, mode.frequency), 0.05);
                ASSERT_EQ(result.narrowDipsHz.size(), 1u);
                EXPECT_LE(octavesApart(result.narrowDipsHz[0], room.notchHz), 1.0 / 12);
            }
            if (mode.gainDb > 0) {
                // The correction at a peak must cancel its height above the target within 2 dB,
                // not its nominal gain: if the grid stands 10.5 dB high at 50 Hz, the filters must
                // give between -12.5 and -8.5 dB there.
                EXPECT_NEAR(cookbookDb(result.filters, mode.frequency), -heightAboveTarget(*grid, mode.frequency), 2);
            }
        }
        EXPECT_LE(result.rmsAfterDb, result.rmsBeforeDb / 2);
    }
}

// Ten modes that fill the range leave no floor but in the valleys between
// them and at the range's ends: the target's level stays near the valleys,
// so the correction cuts the peaks, and lifts over 1 dB no more than
// the ends, not valleys that stand below a level the peaks set.
TEST(CorrectionFitterTest, PeaksThatFillTheRangeAreCutNotTheValleysLifted)
{
    const std::vector<Mode> modes = {{25, 5, 4}, {33, 7, 6},  {45, 8, 5},  {58, 6, 4},  {72, 7, 5},
                                     {90, 6, 4}, {115, 8, 6}, {140, 5, 4}, {180, 6, 5}, {230, 5, 4}};
    // The same room at a coarse and a fine smoothing.
    for (const int pointsPerOctave : {12, 48}) {
        SCOPED_TRACE(testing::Message() << "1/" << pointsPerOctave << " octave");
        const CorrectionFitter::Result result =
            CorrectionFitter::fit(ModalResponse::points(modes, {20, 20000, pointsPerOctave}));
        SCOPED_TRACE(described(result.filters));
        expectWithinTheRules(result, {});
        int lifted = 0, points = 0;
        // points counts every frequency in the same 1/96-octave sweep; lifted counts those where
        // the filters add more than 1 dB.
        for (double f = 20; f <= 300; f *= std::pow(2.0, 1.0 / 96), ++points)
            lifted += cookbookDb(result.filters, f) > 1 ? 1 : 0;
        // At most 30% of the sweep may be boosted past 1 dB.
        EXPECT_LE(lifted, points * 0.3);
        EXPECT_LE(result.rmsAfterDb, result.rmsBeforeDb / 2);
    }
}

TEST(CorrectionFitterTest, ThePredictionIsTheMeasurementPlusTheCookbooksFilters)
{
    const std::vector<FineResponse::Point> measured =
        ModalResponse::points({{63, 8, 5}, {110, 5, 3}, {180, -12, 10}, {40, -4, 1.2}});
    const CorrectionFitter::Result result = CorrectionFitter::fit(measured);
    // A fit with no filters would make the comparison below trivial.
    ASSERT_FALSE(result.filters.empty());
    // There is one prediction per measured point, including points outside the fitted range, and
    // each keeps its frequency.
    ASSERT_EQ(result.predicted.size(), measured.size());
    for (std::size_t i = 0; i < measured.size(); ++i) {
        EXPECT_EQ(result.predicted[i].frequency, measured[i].frequency);
        EXPECT_NEAR(result.predicted[i].db, measured[i].db + cookbookDb(result.filters, measured[i].frequency), 0.05)
            << measured[i].frequency;
    }
    // The grid's quick evaluation, which the fit minimises, agrees with the cookbook too.
    const std::optional<DeviationGrid> grid = DeviationGrid::make(measured, 20, 300, {}, rate);
    ASSERT_TRUE(grid);
    std::vector<double> gainDb;
    // correctionDb fills gainDb with one value per grid frequency, which the loop below pairs with
    // frequencies().
    grid->correctionDb(result.filters, gainDb);
    for (std::size_t k = 0; k < gainDb.size(); ++k)
        EXPECT_NEAR(gainDb[k], cookbookDb(result.filters, grid->frequencies()[k]), 0.05);
    // rmsAfterDb matches to 1e-9 the residual on a grid built over 20–300 Hz with the default
    // target at 48 kHz.
    EXPECT_NEAR(grid->rmsDb(result.filters), result.rmsAfterDb, 1e-9);
}

// A dip counts as narrow when it is under 1/3 octave wide at half its depth;
// a peaking dip's width there is its Q's bandwidth. The fit lifts a broad dip
// by what the rules allow and a narrow one not at all.
TEST(CorrectionFitterTest, OnlyDipsAThirdOfAnOctaveWideOrMoreAreLifted)
{
    struct Case {
        double q;
        bool narrow;
    };
    // Q 4.6: 0.31 octave at half depth; Q 4: 0.36 octave.
    const Case cases[] = {{1, false}, {3, false}, {4, false}, {4.6, true}, {8, true}, {15, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "a -8 dB dip at 100 Hz, Q " << c.q);
        const std::vector<FineResponse::Point> measured = ModalResponse::points({{100, -8, c.q}}, {20, 20000, 48});
        const std::optional<DeviationGrid> grid = DeviationGrid::make(measured, 20, 300, {}, rate);
        ASSERT_TRUE(grid);
        const std::vector<double>& f = grid->frequencies();
        // The grid point closest to 100 Hz in Hz, where the dip flag is read.
        const std::size_t centre =
            std::min_element(f.begin(), f.end(),
                             [](double a, double b) { return std::abs(a - 100) < std::abs(b - 100); }) -
            f.begin();
        // The grid's own per-point flag must agree with the width the case expects.
        EXPECT_EQ(grid->inNarrowDip()[centre], c.narrow);

        const CorrectionFitter::Result result = CorrectionFitter::fit(measured);
        SCOPED_TRACE(described(result.filters));
        expectWithinTheRules(result, {});
        if (c.narrow) {
            // A narrow dip alone leaves nothing to fit: no filters, and the dip is reported within
            // 1/48 octave of 100 Hz.
            EXPECT_EQ(result.outcome, Outcome::NothingToCorrect);
            EXPECT_TRUE(result.filters.empty());
            ASSERT_EQ(result.narrowDipsHz.size(), 1u);
            EXPECT_LE(octavesApart(result.narrowDipsHz[0], 100), 1.0 / 48);
        } else {
            // A broad dip is not reported as narrow; it is lifted by at least 2.5 dB at its
            // centre.
            EXPECT_TRUE(result.narrowDipsHz.empty());
            EXPECT_GE(cookbookDb(result.filters, 100), 2.5);
        }
    }
}

TEST(CorrectionFitterTest, AHouseCurveIsFollowedNotCorrected)
{
    // A room that already falls 2 dB an octave above 200 Hz, with one mode.
    ModalResponse::Grid tilted{20, 20000, 12};
    // A fall of 2 dB per octave, applied by ModalResponse to the whole measurement.
    tilted.tiltDbPerOctave = -2;
    const std::vector<FineResponse::Point> measured = ModalResponse::points({{500, 6, 4}}, tilted);
    CorrectionFitter::Settings settings;
    // The range is widened to 2 kHz so the 500 Hz mode lies inside it.
    settings.highHz = 2000;
    // The target takes the same -2 and 200 as the room's fall, so only the mode stands off it.
    settings.target = {-2, 200};
    const CorrectionFitter::Result result = CorrectionFitter::fit(measured, settings);
    SCOPED_TRACE(described(result.filters));
    expectWithinTheRules(result, settings);
    // Exactly one filter, a cut near 500 Hz cancelling the 6 dB mode to within 1 dB.
    ASSERT_EQ(result.filters.size(), 1u);
    EXPECT_LE(octavesApart(result.filters[0].frequency, 500), 1.0 / 6);
    EXPECT_NEAR(result.filters[0].gainDb, -6, 1);
    EXPECT_LE(result.rmsAfterDb, 0.5);
    // The corrected response stands on the curve throughout the range.
    for (const FineResponse::Point& point : result.predicted)
        if (point.frequency >= 20 && point.frequency <= 2000) {
            // Each predicted point from 20 Hz to 2 kHz must lie within 1 dB of the target's shape.
            EXPECT_NEAR(point.db, settings.target.shapeDb(point.frequency), 1) << point.frequency;
        }

    // Against a flat target the same fall is a deviation: the fit lifts the
    // top of the range, as far as a boost may.
    settings.target = {};
    const CorrectionFitter::Result flat = CorrectionFitter::fit(measured, settings);
    SCOPED_TRACE(described(flat.filters));
    // Against flat, the fall itself counts as deviation, so the residual before is over 1 dB
    // larger.
    EXPECT_GT(flat.rmsBeforeDb, result.rmsBeforeDb + 1);
    // At 1600 Hz, three octaves above 200 Hz, the room stands well below flat: the flat fit boosts
    // by at least 2 dB while the house-curve fit leaves it within 0.5 dB.
    EXPECT_GE(cookbookDb(flat.filters, 1600), 2);
    EXPECT_NEAR(cookbookDb(result.filters, 1600), 0, 0.5);
}

TEST(CorrectionFitterTest, InputThatCannotBeFittedGivesAClearOutcome)
{
    struct Case {
        const char* name;
        std::vector<FineResponse::Point> measured;
        CorrectionFitter::Settings settings;
        Outcome outcome;
        // The result reports these even when the settings are invalid; with a measurement starting
        // at 100 Hz, the low end follows the measurement.
        double lowHz, highHz; // the span the result names
    };
    // Builds Settings with a range and a filter cap, 8 unless given.
    const auto settings = [](double lowHz, double highHz, int maxFilters = 8) {
        CorrectionFitter::Settings s;
        s.lowHz = lowHz;
        s.highHz = highHz;
        s.maxFilters = maxFilters;
        return s;
    };
    // NaN marks an unreadable frequency or level; the point at -5 Hz is also expected to count as
    // unreadable.
    const double nan = std::nan("");
    // A measurement with no modes, flat apart from what ModalResponse adds.
    const std::vector<FineResponse::Point> flat = ModalResponse::points({});
    const std::vector<FineResponse::Point> room = ModalResponse::points({{63, 8, 5}, {110, 5, 3}});
    const Case cases[] = {
        {"no points", {}, {}, Outcome::NoMeasurement, 20, 300},
        {"no finite point", {{nan, 0}, {100, nan}, {-5, 1}}, {}, Outcome::NoMeasurement, 20, 300},
        {"flat within the ripple", flat, {}, Outcome::NothingToCorrect, 20, 300},
        {"no filter allowed", room, settings(20, 300, 0), Outcome::NothingToCorrect, 20, 300},
        {"range above the measurement", ModalResponse::points({{63, 8, 5}}, {20, 250, 12}), settings(1000, 2000),
         Outcome::RangeOutsideMeasurement, 1000, 2000},
        {"range below the measurement",
         ModalResponse::points({}, {1000, 20000, 12}),
         {},
         Outcome::RangeOutsideMeasurement,
         20,
         300},
        {"one point in the range", {{50, 3}, {400, 0}}, {}, Outcome::RangeOutsideMeasurement, 20, 300},
        {"measurement from 100 Hz",
         ModalResponse::points({{150, 8, 5}}, {100, 20000, 12}),
         {},
         Outcome::Fitted,
         100,
         300},
        {"range upside down", room, settings(300, 20), Outcome::InvalidSettings, 300, 20},
        {"range past 20 kHz", room, settings(20, 30000), Outcome::InvalidSettings, 20, 30000},
        {"negative count", room, settings(20, 300, -1), Outcome::InvalidSettings, 20, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CorrectionFitter::Result result = CorrectionFitter::fit(c.measured, c.settings);
        EXPECT_EQ(result.outcome, c.outcome);
        // The reported span must match the case to 0.01 Hz, including the 100 Hz low end.
        EXPECT_NEAR(result.lowHz, c.lowHz, 0.01);
        EXPECT_NEAR(result.highHz, c.highHz, 0.01);
        // Filters come only with a Fitted outcome.
        EXPECT_EQ(result.filters.empty(), c.outcome != Outcome::Fitted);
        // Every outcome except Fitted must come with a note for the screen.
        EXPECT_EQ(CorrectionTexts::outcomeNote(result).isEmpty(), c.outcome == Outcome::Fitted);
        if (c.outcome != Outcome::InvalidSettings)
            expectWithinTheRules(result, c.settings);
        // Even a failed fit returns one predicted point per input point.
        ASSERT_EQ(result.predicted.size(), c.measured.size());
        // Bytes are compared rather than values, since a NaN never equals itself and EXPECT_EQ on
        // such points would always fail.
        if (result.filters.empty()) {
            // With no filters the residual equals the deviation before.
            EXPECT_EQ(result.rmsAfterDb, result.rmsBeforeDb);
            // The measurement as it came, what could not be read included.
            for (std::size_t i = 0; i < c.measured.size(); ++i)
                EXPECT_EQ(std::memcmp(&result.predicted[i], &c.measured[i], sizeof(FineResponse::Point)), 0) << i;
        }
    }
}

TEST(CorrectionFitterTest, TheScreensLines)
{
    struct FilterCase {
        PeakingFilter filter;
        const char* line;
    };
    // Frequencies below 1 kHz round to whole Hz; from 1 kHz they show in kHz, without a trailing
    // .0. Gains have one decimal, with U+2212 for cuts, + for boosts and no sign once rounded to
    // 0.0. Q has one decimal.
    const FilterCase filters[] = {
        {{63, -7.5, 4.2}, "1: 63 Hz, −7.5 dB, Q 4.2"},
        {{41.6, 2.54, 0.71}, "1: 42 Hz, +2.5 dB, Q 0.7"},
        {{999.7, -0.04, 15}, "1: 1 kHz, 0.0 dB, Q 15.0"},
        {{2460, -15, 1.25}, "1: 2.5 kHz, −15.0 dB, Q 1.3"},
    };
    for (const FilterCase& c : filters)
        EXPECT_EQ(CorrectionTexts::filterLine(1, c.filter), QString::fromUtf8(c.line));
    // The index is printed as given, with no padding.
    EXPECT_EQ(CorrectionTexts::filterLine(12, {110, -5, 3}), QString::fromUtf8("12: 110 Hz, −5.0 dB, Q 3.0"));

    struct DeviationCase {
        double lowHz, highHz, before, after;
        const char* line;
    };
    // One unit shows when both ends share it (20–300 Hz, 1–20 kHz); otherwise each end carries its
    // own. The ends round like filter frequencies, and the RMS figures to one decimal.
    const DeviationCase deviations[] = {
        {20, 300, 6.84, 1.55, "Desviación 20–300 Hz: 6.8 → 1.6 dB RMS"},
        {20, 2000, 3, 0.04, "Desviación 20 Hz–2 kHz: 3.0 → 0.0 dB RMS"},
        {1000, 20000, 12.25, 4, "Desviación 1–20 kHz: 12.3 → 4.0 dB RMS"},
        {100.3, 999.6, 2, 1, "Desviación 100 Hz–1 kHz: 2.0 → 1.0 dB RMS"},
    };
    for (const DeviationCase& c : deviations) {
        // Results are set by hand, so these lines are tested apart from any fit.
        CorrectionFitter::Result result;
        result.outcome = Outcome::Fitted;
        result.lowHz = c.lowHz;
        result.highHz = c.highHz;
        result.rmsBeforeDb = c.before;
        result.rmsAfterDb = c.after;
        EXPECT_EQ(CorrectionTexts::deviationLine(result), QString::fromUtf8(c.line));
    }

    struct NoteCase {
        Outcome outcome;
        double before;
        std::vector<double> narrowDipsHz;
        const char* note;
    };
    // The three NothingToCorrect cases differ only in the deviation before and the narrow dips,
    // which choose among their notes. A Fitted result has no note even with a dip.
    const NoteCase notes[] = {
        {Outcome::Fitted, 5, {180}, ""},
        {Outcome::NothingToCorrect, 0.4, {}, "La respuesta ya sigue el objetivo en 20–300 Hz: no hacen falta filtros"},
        {Outcome::NothingToCorrect,
         0.4,
         {180},
         "Sin filtros: en 20–300 Hz solo se aparta del objetivo en caídas estrechas, que la ecualización no puede "
         "rellenar"},
        {Outcome::NothingToCorrect,
         2.5,
         {},
         "Sin filtros: ninguno de los permitidos acerca la respuesta al objetivo en 20–300 Hz"},
        {Outcome::NoMeasurement, 0, {}, "No hay medición que corregir"},
        {Outcome::RangeOutsideMeasurement, 0, {}, "La medición no cubre 20–300 Hz"},
        {Outcome::InvalidSettings,
         0,
         {},
         "Rango no válido: los límites van de 20 Hz a 20 kHz y el inferior queda por debajo del superior"},
    };
    for (const NoteCase& c : notes) {
        CorrectionFitter::Result result;
        result.outcome = c.outcome;
        result.lowHz = 20;
        result.highHz = 300;
        result.rmsBeforeDb = c.before;
        result.narrowDipsHz = c.narrowDipsHz;
        EXPECT_EQ(CorrectionTexts::outcomeNote(result), QString::fromUtf8(c.note));
    }

    struct DipsCase {
        std::vector<double> narrowDipsHz;
        const char* note;
    };
    // An empty list gives an empty note; dips are formatted like filter frequencies and joined by
    // commas in the order given.
    const DipsCase dips[] = {
        {{}, ""},
        {{179.6}, "Caídas estrechas sin corregir: 180 Hz"},
        {{125, 2460}, "Caídas estrechas sin corregir: 125 Hz, 2.5 kHz"},
    };
    for (const DipsCase& c : dips) {
        CorrectionFitter::Result result;
        result.narrowDipsHz = c.narrowDipsHz;
        EXPECT_EQ(CorrectionTexts::narrowDipsNote(result), QString::fromUtf8(c.note));
    }
}

} // namespace
