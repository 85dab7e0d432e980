#pragma once

#include "Services/Correction/PeakingFilter.h"
#include "Services/Room/FineResponse.h"

#include <optional>
#include <vector>

// The response a correction aims for: flat, or a house curve that tilts by
// `tiltDbPerOctave` above `cornerHz` and is flat below it.
struct CorrectionTarget {
    double tiltDbPerOctave = 0; // e.g. −1: falling 1 dB an octave
    double cornerHz = 200;

    // The target's shape at `frequency`, before its level is aligned (dB).
    double shapeDb(double frequency) const;
};

// A measured response's deviation from the target over a span, on an even
// log-frequency grid of 48 points an octave (the measured points read by
// straight lines in log frequency between them), so that every part of the
// span weighs by its width in octaves whatever the measurement's spacing.
//
// The target's level is aligned to the response's floor over the grid: the
// median of its lower envelope (less the target's shape), the lowest level
// at each point within 1/6 octave either side, narrow dips left out. Modes
// raise a room's response between its valleys, the more so where they
// crowd, so a mean or a median of the points stands above the floor; their
// lower envelope does not, while a broad dip that covers less than half the
// span does not pull it down. So a correction cuts what stands above the
// floor instead of lifting the floor towards a level the peaks set.
//
// Narrow dips: a dip of the deviation deeper than 3 dB whose width at half
// its depth is under 1/3 octave. Such dips are the room's cancellations,
// which no equalizer fills: the fit must not lift them at all, from where
// they fall below −1 dB to where they come back (a broad dip around one
// included). Shallower dips are the valleys between modes.
class DeviationGrid {
public:
    static constexpr int pointsPerOctave = 48;
    static constexpr double narrowDipOctaves = 1.0 / 3;
    static constexpr double narrowDipDepthDb = 3;
    static constexpr double dipEdgeDb = 1;
    static constexpr double envelopeOctaves = 1.0 / 6;

    // The grid over the part of [lowHz, highHz] the measurement covers; none
    // when that part holds fewer than two measured points.
    static std::optional<DeviationGrid> make(const std::vector<FineResponse::Point>& measured, double lowHz,
                                             double highHz, const CorrectionTarget& target, double sampleRate);

    const std::vector<double>& frequencies() const { return frequencies_; }
    // Measured less the aligned target, dB.
    const std::vector<double>& deviationDb() const { return deviation_; }
    // Whether each point lies in a narrow dip.
    const std::vector<bool>& inNarrowDip() const { return narrow_; }
    double sampleRate() const { return sampleRate_; }

    // The filters' gain at each point (dB), written into `gainDb`.
    void correctionDb(const std::vector<PeakingFilter>& filters, std::vector<double>& gainDb) const;
    // The RMS deviation after `filters` over the points outside narrow dips,
    // dB: what the fit minimises (0 when no point is left).
    double rmsDb(const std::vector<PeakingFilter>& filters) const;
    // The deepest point of each narrow dip, Hz.
    std::vector<double> narrowDipFrequencies() const;

private:
    DeviationGrid() = default;
    // The deviation from `offTarget` less `level`, and its narrow dips.
    void alignTo(const std::vector<double>& offTarget, double level);
    void markNarrowDips();
    // Calls use(k, gain) with the filters' gain at each point k, in dB.
    template <typename Use>
    void eachGainDb(const std::vector<PeakingFilter>& filters, Use use) const;

    std::vector<double> frequencies_;
    std::vector<double> phi_; // sin²(ω/2) of each frequency, for SquaredMagnitude
    std::vector<double> deviation_;
    std::vector<bool> narrow_;
    double sampleRate_ = 48000;
};
