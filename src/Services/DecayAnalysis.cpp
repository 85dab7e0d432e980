/*
 * Estimates reverberation times from an impulse response. analyse squares the samples into energy,
 * drops the lead-in before the first sample within 20 dB of the peak, and takes the loudest 10 ms
 * interval as 0 dB. findNoiseCrossing finds, by Lundeby's iteration, where the decay line meets
 * the noise floor. schroederCurve integrates the energy backwards up to that point, adding the
 * modelled tail beyond it. fitDecay then fits lines over fixed spans of that curve for EDT, T20
 * and T30, each reported as a time or as a range too short for it.
 */
#include "Services/DecayAnalysis.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <vector>

namespace DecayAnalysis {
namespace {

constexpr double firstInterval = 0.010; // s, of the first smoothing
constexpr double noiseShare = 0.1;      // the tail's last part, at least, is noise
constexpr double noiseMarginDb = 10.0;  // the first fit stops this far above the noise
constexpr double fitFloorDb = 5.0;      // later fits stop this far above the noise...
constexpr double fitRangeDb = 20.0;     // ...and span this much decay
constexpr double intervalsPer10Db = 5.0;
constexpr int iterations = 5;
constexpr double evaluationMarginDb = 10.0; // between a range's bottom and the noise

// Floors the ratio at 1e-30, so zero energy reads −300 dB instead of −infinity.
double decibels(double ratio) { return 10.0 * std::log10(std::max(ratio, 1e-30)); }

// A straight line through levels (dB) against time (s).
struct Line {
    double intercept = 0;
    double slope = 0;
    double correlation = 0;

    // For a falling line, e.g. intercept 0 and slope −60 dB/s, a level of −30 dB is reached at 0.5
    // s.
    double timeAt(double level) const { return (level - intercept) / slope; }
};

// Least squares over the count points that point(i) returns. Fewer than two points, or all at one
// time, gives no line. The correlation is negated so a falling decay scores positive, and it is 0
// when the levels do not vary.
template <typename Point>
std::optional<Line> fitLine(std::size_t count, Point point)
{
    if (count < 2)
        return std::nullopt;
    double st = 0, sl = 0, stt = 0, sll = 0, stl = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const auto [t, l] = point(i);
        st += t, sl += l, stt += t * t, sll += l * l, stl += t * l;
    }
    const double n = static_cast<double>(count);
    const double vt = stt - st * st / n;
    const double vl = sll - sl * sl / n;
    const double cov = stl - st * sl / n;
    if (!(vt > 0))
        return std::nullopt;
    const double slope = cov / vt;
    // The intercept is the mean level minus the slope times the mean time.
    return Line{(sl - slope * st) / n, slope, vl > 0 ? -cov / std::sqrt(vt * vl) : 0.0};
}

// Mean energy over consecutive intervals, in dB relative to `reference`.
struct Envelope {
    std::vector<double> levels;
    double interval = 0; // s

    // Only whole intervals become levels; leftover energy is dropped, so 1000 samples in intervals
    // of 480 give two levels.
    Envelope(const std::vector<double>& energy, std::size_t frames, double sampleRate, double reference)
        : interval(static_cast<double>(frames) / sampleRate)
    {
        for (std::size_t at = 0; at + frames <= energy.size(); at += frames)
            levels.push_back(decibels(std::accumulate(energy.begin() + static_cast<std::ptrdiff_t>(at),
                                                      energy.begin() + static_cast<std::ptrdiff_t>(at + frames), 0.0) /
                                      static_cast<double>(frames) / reference));
    }
    // Each level is placed at the centre of its interval.
    double timeOf(std::size_t i) const { return (static_cast<double>(i) + 0.5) * interval; }

    // The line through the intervals from the strongest one on, from the
    // first at or below `top` to the last above `bottom`.
    std::optional<Line> fit(double top, double bottom) const
    {
        // With no levels, max_element returns end, so first is 0 and the count passed to fitLine
        // is 0, giving no line.
        auto first = static_cast<std::size_t>(std::max_element(levels.begin(), levels.end()) - levels.begin());
        // Skips from the peak past intervals above `top`, then takes intervals until one falls to
        // `bottom` or below.
        while (first < levels.size() && levels[first] > top)
            ++first;
        std::size_t end = first;
        while (end < levels.size() && levels[end] > bottom)
            ++end;
        return fitLine(end - first, [&](std::size_t i) { return std::pair{timeOf(first + i), levels[first + i]}; });
    }
};

// `energy` must not be empty; clamping `from` keeps at least the last sample in the mean.
double meanFrom(const std::vector<double>& energy, std::size_t from)
{
    from = std::min(from, energy.size() - 1);
    return std::accumulate(energy.begin() + static_cast<std::ptrdiff_t>(from), energy.end(), 0.0) /
           static_cast<double>(energy.size() - from);
}

// Lundeby's iteration: the decay's line and the level of the noise it meets.
struct NoiseCrossing {
    Line decay;
    double noiseDb = 0;
    double crossing = 0; // s
};

std::optional<NoiseCrossing> findNoiseCrossing(const std::vector<double>& energy, double sampleRate, double reference)
{
    // Converts seconds to a sample count between 1 and the whole response.
    const auto frames = [&](double seconds) {
        return static_cast<std::size_t>(std::clamp(seconds * sampleRate, 1.0, static_cast<double>(energy.size())));
    };
    const double length = static_cast<double>(energy.size()) / sampleRate;
    // At first, the last tenth of the response is taken as noise.
    const auto tailStart = static_cast<std::size_t>((1.0 - noiseShare) * static_cast<double>(energy.size()));
    double noiseDb = decibels(meanFrom(energy, tailStart) / reference);
    const Envelope first(energy, frames(firstInterval), sampleRate, reference);
    // The first fit runs from 0 dB down to 10 dB above that noise estimate; a missing or
    // non-falling line means no decay is found.
    std::optional<Line> decay = first.fit(0.0, noiseDb + noiseMarginDb);
    if (!decay || decay->slope >= 0)
        return std::nullopt;
    double crossing = decay->timeAt(noiseDb);
    for (int i = 0; i < iterations; ++i) {
        // Seconds per 10 dB of decay: a slope of −60 dB/s gives 1/6 s, so the envelope uses
        // intervals of 1/30 s.
        const double per10Db = -10.0 / decay->slope;
        const Envelope envelope(energy, frames(per10Db / intervalsPer10Db), sampleRate, reference);
        // Noise is measured from 10 dB of decay past the crossing, but never later than the start
        // of the last tenth, so at least that tenth is averaged.
        const double noiseFrom = std::min(crossing + per10Db, (1.0 - noiseShare) * length);
        noiseDb = decibels(meanFrom(energy, frames(noiseFrom)) / reference);
        // Fits from 25 dB above the noise down to 5 dB above it, a span of 20 dB.
        const std::optional<Line> next = envelope.fit(noiseDb + fitFloorDb + fitRangeDb, noiseDb + fitFloorDb);
        // A failed or non-falling refit keeps the previous line and crossing.
        if (!next || next->slope >= 0)
            break;
        const double previous = crossing;
        decay = next;
        crossing = decay->timeAt(noiseDb);
        // Stops once the crossing moves by less than one interval; otherwise the loop ends after
        // five rounds.
        if (std::abs(crossing - previous) < envelope.interval)
            break;
    }
    return NoiseCrossing{*decay, noiseDb, std::clamp(crossing, 0.0, length)};
}

// The Schroeder curve in dB up to the crossing, with the energy the decay
// would have had beyond it, from its line, added.
std::vector<double> schroederCurve(const std::vector<double>& energy, double sampleRate, double reference,
                                   const NoiseCrossing& noise)
{
    // Integration stops at the crossing, or at the response's end if that comes first.
    const auto end = std::min(energy.size(), static_cast<std::size_t>(noise.crossing * sampleRate));
    // Converts dB/s to an exponential energy rate: −60 dB/s gives 60·ln10/10 ≈ 13.8 per second.
    const double decayRate = -noise.decay.slope * std::log(10.0) / 10.0; // per second, of energy
    // The tail beyond the crossing: the line's per-sample energy at the crossing times
    // sampleRate/decayRate, which is the integral of the decaying exponential from there on.
    double remaining = reference * std::pow(10.0, (noise.decay.intercept + noise.decay.slope * noise.crossing) / 10.0) *
                       sampleRate / decayRate;
    std::vector<double> curve(end);
    // A backward running sum, so each point holds the energy from that sample to the end plus the
    // tail.
    for (std::size_t n = end; n-- > 0;)
        curve[n] = remaining += energy[n];
    // Normalising to the first point makes the curve start at 0 dB; a crossing at 0 s leaves the
    // curve empty.
    const double total = curve.empty() ? 1.0 : curve.front();
    for (double& value : curve)
        value = decibels(value / total);
    return curve;
}

DecayTime fitDecay(const std::vector<double>& curve, double sampleRate, double decayRangeDb, double top, double bottom)
{
    // The decay range must reach 10 dB below the span's bottom; T30, whose bottom is −35 dB, needs
    // 45 dB between the peak and the noise.
    const double neededDb = -bottom + evaluationMarginDb;
    // `from` is the first point at or below `top`, and `to` the first at or below `bottom` after
    // it; if no such `to` exists, the range is too short.
    const auto from = std::find_if(curve.begin(), curve.end(), [&](double level) { return level <= top; });
    const auto to = std::find_if(from, curve.end(), [&](double level) { return level <= bottom; });
    if (decayRangeDb < neededDb || to == curve.end())
        return RangeTooShort{decayRangeDb, neededDb};
    const auto start = static_cast<std::size_t>(from - curve.begin());
    const auto count = static_cast<std::size_t>(to - from);
    const std::optional<Line> line = fitLine(count, [&](std::size_t i) {
        return std::pair{static_cast<double>(start + i) / sampleRate, curve[start + i]};
    });
    if (!line || line->slope >= 0)
        return RangeTooShort{decayRangeDb, neededDb};
    // Extrapolates the slope to 60 dB of decay: a slope of −30 dB/s gives 2 s.
    return DecayFit{-60.0 / line->slope, line->correlation};
}

} // namespace

Decay analyse(std::span<const float> response, double sampleRate)
{
    std::vector<double> energy(response.size());
    std::transform(response.begin(), response.end(), energy.begin(),
                   [](float sample) { return static_cast<double>(sample) * sample; });
    const auto strongest = std::max_element(energy.begin(), energy.end());
    // An empty response, silence, or a sample rate that is not positive (NaN included) gives a
    // default Decay.
    if (strongest == energy.end() || !(*strongest > 0) || !(sampleRate > 0))
        return {};
    // Drops the samples before the first one within 20 dB (1/100 of the energy) of the strongest,
    // so time 0 sits near the onset.
    energy.erase(energy.begin(), std::find_if(energy.begin(), strongest + 1, [&](double value) {
                     return value >= *strongest / 100.0;
                 }));

    // The strongest 10 ms of the response is its 0 dB.
    const Envelope start(energy, std::min(energy.size(), static_cast<std::size_t>(firstInterval * sampleRate) + 1),
                         sampleRate, 1.0);
    // The reference is the mean energy of the loudest interval, so all later levels are in dB
    // below it.
    const double reference = std::pow(10.0, *std::max_element(start.levels.begin(), start.levels.end()) / 10.0);
    const std::optional<NoiseCrossing> noise = findNoiseCrossing(energy, sampleRate, reference);
    if (!noise)
        return {};

    Decay decay;
    // The range is how far the noise lies below 0 dB.
    decay.decayRangeDb = -noise->noiseDb;
    decay.truncationSeconds = noise->crossing;
    const std::vector<double> curve = schroederCurve(energy, sampleRate, reference, *noise);
    // EDT spans 0 to −10 dB, T20 spans −5 to −25 dB, and T30 spans −5 to −35 dB; each slope is
    // extrapolated to 60 dB.
    decay.edt = fitDecay(curve, sampleRate, decay.decayRangeDb, 0.0, -10.0);
    decay.t20 = fitDecay(curve, sampleRate, decay.decayRangeDb, -5.0, -25.0);
    decay.t30 = fitDecay(curve, sampleRate, decay.decayRangeDb, -5.0, -35.0);
    return decay;
}

} // namespace DecayAnalysis
