#pragma once

#include "Services/Correction/DeviationGrid.h"
#include "Services/Correction/PeakingFilter.h"
#include "Services/Room/FineResponse.h"

#include <vector>

// Fits a room correction to a measured response: up to a few peaking filters
// that bring it towards a target over a range, by the rules a room allows:
// cuts down to −15 dB, boosts up to +3 dB, and never a lift of a narrow dip
// (DeviationGrid says which dips are narrow).
//
// The method: each filter in turn goes where the response stands furthest
// from the target (deviations within ±1 dB are left alone), with the height
// there as its gain and a Q from the deviation's width at half that height;
// then all the filters' frequencies, gains and Qs are refined together by
// Levenberg–Marquardt, minimising the squared deviation over DeviationGrid's
// points, with the limits above held by steep penalties. A filter that no
// longer helps is left out.
namespace CorrectionFitter {

inline constexpr double deepestCutDb = -15;
inline constexpr double largestBoostDb = 3;
inline constexpr double toleranceDb = 1;
inline constexpr double lowestQ = 0.5;
inline constexpr double highestQ = 15;
// A boost is never narrower than a dip it may lift: 1/3 octave wide.
inline constexpr double highestBoostQ = 4.3;
// The bounds of a range.
inline constexpr double lowestHz = 20;
inline constexpr double highestHz = 20000;

struct Settings {
    double lowHz = 20;
    double highHz = 300;
    int maxFilters = 8;
    double sampleRate = 48000; // of the biquads
    CorrectionTarget target;   // flat unless given a tilt
};

enum class Outcome {
    Fitted,                  // one filter or more
    NothingToCorrect,        // no filter needed, or none the rules allow would help
    NoMeasurement,           // no measured point that can be read
    RangeOutsideMeasurement, // fewer than two measured points in the range
    InvalidSettings, // a range beyond 20 Hz–20 kHz or upside down, no room below half the rate, or maxFilters < 0
};

struct Result {
    Outcome outcome = Outcome::NoMeasurement;
    std::vector<PeakingFilter> filters;         // by frequency
    std::vector<FineResponse::Point> predicted; // each measured point with the filters' gain added
    // The span fitted: the range, where the measurement covers it.
    double lowHz = 0;
    double highHz = 0;
    // RMS deviation from the aligned target over the span, before and after
    // the filters (dB). Narrow dips are left out of both: no filter may
    // change them, and counted they would hide what the filters do.
    double rmsBeforeDb = 0;
    double rmsAfterDb = 0;
    std::vector<double> narrowDipsHz; // the narrow dips left alone, at their deepest
};

Result fit(const std::vector<FineResponse::Point>& measured, const Settings& settings = {});

} // namespace CorrectionFitter
