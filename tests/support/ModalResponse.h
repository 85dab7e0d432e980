#pragma once

#include "Biquad.h"
#include "Services/Room/FineResponse.h"

#include <cmath>
#include <vector>

// Measured responses made up of known room modes: each a peak or a dip of
// the cookbook's peaking shape (Biquad.h, independent of the app's filters),
// read on a log-frequency grid as a smoothed measurement gives it, with a
// little irregular ripple.
namespace ModalResponse {

struct Mode {
    double frequency; // Hz
    double gainDb;    // + a peak, − a dip
    double q;
};

struct Grid {
    double fromHz = 20;
    double toHz = 20000;
    int pointsPerOctave = 12;
    double rippleDb = 0.3;      // the ripple's largest swing either way
    double tiltDbPerOctave = 0; // above `cornerHz`, as a house curve would
    double cornerHz = 200;
};

// A realistic low end: eight modes, a notch at 147 Hz and a broad dip,
// read at the fine response's 1/48 octave.
inline const std::vector<Mode> crowdedLowEnd = {{28, 5, 4},  {42, 9, 7},  {57, 6, 5},  {71, 7, 4},     {95, 5, 3},
                                                {118, 6, 6}, {176, 4, 5}, {236, 5, 7}, {147, -14, 12}, {62, -4, 1.5}};
inline constexpr double crowdedLowEndNotchHz = 147;
inline constexpr Grid fineResponseGrid{20, 20000, 48, 0.4};

inline std::vector<FineResponse::Point> points(const std::vector<Mode>& modes, const Grid& grid = {},
                                               double rate = 48000)
{
    std::vector<FineResponse::Point> points;
    for (int k = 0;; ++k) {
        const double f = grid.fromHz * std::pow(2.0, static_cast<double>(k) / grid.pointsPerOctave);
        if (f > grid.toHz * 1.0001)
            break;
        // Two incommensurate sines: no pattern a filter could follow.
        double db = grid.rippleDb * (0.6 * std::sin(2.3 * k) + 0.4 * std::sin(0.77 * k + 1));
        if (f > grid.cornerHz)
            db += grid.tiltDbPerOctave * std::log2(f / grid.cornerHz);
        for (const Mode& mode : modes)
            db += Biquad::peaking(mode.frequency, mode.gainDb, mode.q, rate).magnitudeDb(f, rate);
        points.push_back({f, db});
    }
    return points;
}

} // namespace ModalResponse
