#include "Services/Room/DecayAnalysis.h"

#include <algorithm>
#include <cmath>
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
constexpr double deepestFitDb = -35.0;      // T30's bottom: no fit reads the curve below it

double decibels(double ratio) { return 10.0 * std::log10(std::max(ratio, 1e-30)); }

// A straight line through levels (dB) against time (s).
struct Line {
    double intercept = 0;
    double slope = 0;
    double correlation = 0;

    double timeAt(double level) const { return (level - intercept) / slope; }
};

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
    return Line{(sl - slope * st) / n, slope, vl > 0 ? -cov / std::sqrt(vt * vl) : 0.0};
}

// The squared response from its start, with the sums of its tails, from which
// the energy of any span takes two reads, whatever its length.
struct Energy {
    std::vector<double> samples;
    std::vector<double> tails; // tails[n]: the sum of samples[n...]; one more than the samples

    explicit Energy(std::vector<double> squared)
        : samples(std::move(squared))
        , tails(samples.size() + 1, 0.0)
    {
        for (std::size_t n = samples.size(); n-- > 0;)
            tails[n] = tails[n + 1] + samples[n];
    }
    std::size_t size() const { return samples.size(); }
    double sum(std::size_t from, std::size_t to) const { return tails[from] - tails[to]; }
};

// Mean energy over consecutive intervals, in dB relative to `reference`.
struct Envelope {
    std::vector<double> levels;
    double interval = 0; // s

    Envelope(const Energy& energy, std::size_t frames, double sampleRate, double reference)
        : interval(static_cast<double>(frames) / sampleRate)
    {
        levels.reserve(energy.size() / frames);
        for (std::size_t at = 0; at + frames <= energy.size(); at += frames)
            levels.push_back(decibels(energy.sum(at, at + frames) / static_cast<double>(frames) / reference));
    }
    double timeOf(std::size_t i) const { return (static_cast<double>(i) + 0.5) * interval; }

    // The line through the intervals from the strongest one on, from the
    // first at or below `top` to the last above `bottom`.
    std::optional<Line> fit(double top, double bottom) const
    {
        auto first = static_cast<std::size_t>(std::max_element(levels.begin(), levels.end()) - levels.begin());
        while (first < levels.size() && levels[first] > top)
            ++first;
        std::size_t end = first;
        while (end < levels.size() && levels[end] > bottom)
            ++end;
        return fitLine(end - first, [&](std::size_t i) { return std::pair{timeOf(first + i), levels[first + i]}; });
    }
};

double meanFrom(const Energy& energy, std::size_t from)
{
    from = std::min(from, energy.size() - 1);
    return energy.sum(from, energy.size()) / static_cast<double>(energy.size() - from);
}

// Lundeby's iteration: the decay's line and the level of the noise it meets.
struct NoiseCrossing {
    Line decay;
    double noiseDb = 0;
    double crossing = 0; // s
};

std::optional<NoiseCrossing> findNoiseCrossing(const Energy& energy, double sampleRate, double reference)
{
    const auto frames = [&](double seconds) {
        return static_cast<std::size_t>(std::clamp(seconds * sampleRate, 1.0, static_cast<double>(energy.size())));
    };
    const double length = static_cast<double>(energy.size()) / sampleRate;
    const auto tailStart = static_cast<std::size_t>((1.0 - noiseShare) * static_cast<double>(energy.size()));
    double noiseDb = decibels(meanFrom(energy, tailStart) / reference);
    const Envelope first(energy, frames(firstInterval), sampleRate, reference);
    std::optional<Line> decay = first.fit(0.0, noiseDb + noiseMarginDb);
    if (!decay || decay->slope >= 0)
        return std::nullopt;
    double crossing = decay->timeAt(noiseDb);
    for (int i = 0; i < iterations; ++i) {
        const double per10Db = -10.0 / decay->slope;
        const Envelope envelope(energy, frames(per10Db / intervalsPer10Db), sampleRate, reference);
        const double noiseFrom = std::min(crossing + per10Db, (1.0 - noiseShare) * length);
        noiseDb = decibels(meanFrom(energy, frames(noiseFrom)) / reference);
        const std::optional<Line> next = envelope.fit(noiseDb + fitFloorDb + fitRangeDb, noiseDb + fitFloorDb);
        if (!next || next->slope >= 0)
            break;
        const double previous = crossing;
        decay = next;
        crossing = decay->timeAt(noiseDb);
        if (std::abs(crossing - previous) < envelope.interval)
            break;
    }
    return NoiseCrossing{*decay, noiseDb, std::clamp(crossing, 0.0, length)};
}

// The Schroeder curve in dB up to the crossing, with the energy the decay
// would have had beyond it, from its line, added; it ends at its first level
// under the deepest fit's bottom, below which no fit reads it.
std::vector<double> schroederCurve(const Energy& energy, double sampleRate, double reference,
                                   const NoiseCrossing& noise)
{
    const auto end = std::min(energy.size(), static_cast<std::size_t>(noise.crossing * sampleRate));
    const double decayRate = -noise.decay.slope * std::log(10.0) / 10.0; // per second, of energy
    double remaining = reference * std::pow(10.0, (noise.decay.intercept + noise.decay.slope * noise.crossing) / 10.0) *
                       sampleRate / decayRate;
    std::vector<double> curve(end);
    for (std::size_t n = end; n-- > 0;)
        curve[n] = remaining += energy.samples[n];
    const double total = curve.empty() ? 1.0 : curve.front();
    for (std::size_t n = 0; n < curve.size(); ++n) {
        curve[n] = decibels(curve[n] / total);
        if (curve[n] <= deepestFitDb) {
            curve.resize(n + 1);
            break;
        }
    }
    return curve;
}

DecayTime fitDecay(const std::vector<double>& curve, double sampleRate, double decayRangeDb, double top, double bottom)
{
    const double neededDb = -bottom + evaluationMarginDb;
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
    return DecayFit{-60.0 / line->slope, line->correlation};
}

} // namespace

Decay analyse(std::span<const float> response, double sampleRate)
{
    std::vector<double> squared(response.size());
    double strongest = 0;
    for (std::size_t n = 0; n < response.size(); ++n) {
        squared[n] = static_cast<double>(response[n]) * response[n];
        strongest = std::max(strongest, squared[n]);
    }
    if (!(strongest > 0) || !(sampleRate > 0))
        return {};
    // The strongest sample is itself within 20 dB of the strongest.
    squared.erase(squared.begin(), std::find_if(squared.begin(), squared.end(), [&](double value) {
                      return value >= strongest / 100.0;
                  }));
    const Energy energy(std::move(squared));

    // The strongest 10 ms of the response is its 0 dB.
    const Envelope start(energy, std::min(energy.size(), static_cast<std::size_t>(firstInterval * sampleRate) + 1),
                         sampleRate, 1.0);
    const double reference = std::pow(10.0, *std::max_element(start.levels.begin(), start.levels.end()) / 10.0);
    const std::optional<NoiseCrossing> noise = findNoiseCrossing(energy, sampleRate, reference);
    if (!noise)
        return {};

    Decay decay;
    decay.decayRangeDb = -noise->noiseDb;
    decay.truncationSeconds = noise->crossing;
    const std::vector<double> curve = schroederCurve(energy, sampleRate, reference, *noise);
    decay.edt = fitDecay(curve, sampleRate, decay.decayRangeDb, 0.0, -10.0);
    decay.t20 = fitDecay(curve, sampleRate, decay.decayRangeDb, -5.0, -25.0);
    decay.t30 = fitDecay(curve, sampleRate, decay.decayRangeDb, -5.0, deepestFitDb);
    return decay;
}

} // namespace DecayAnalysis
