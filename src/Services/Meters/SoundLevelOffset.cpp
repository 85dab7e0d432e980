#include "Services/Meters/SoundLevelOffset.h"

#include <kiss_fftr.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace SoundLevelOffset {

namespace {

// Below this mean square (-150 dBFS, as the meter has it) is silence.
constexpr double silentMeanSquare = 0.5e-15;
// Bins either side of the strongest that belong to its tone: the Hann
// window's main lobe (±2) and a margin for a tone between bins.
constexpr std::size_t toneHalfWidth = 4;
// Bins at the bottom that hold the interface's DC offset, not sound.
constexpr std::size_t dcBins = 3;

double sampleAt(std::span<const float> samples, std::size_t n) { return std::isfinite(samples[n]) ? samples[n] : 0.0; }

// AES17: a sine's mean square is half its peak's square.
double dbfs(double meanSquare) { return 10.0 * std::log10(2.0 * std::max(meanSquare, silentMeanSquare)); }

double meanSquare(std::span<const float> samples, std::size_t from, std::size_t count)
{
    double sum = 0;
    for (std::size_t n = from; n < from + count; ++n)
        sum += sampleAt(samples, n) * sampleAt(samples, n);
    return count == 0 ? 0.0 : sum / static_cast<double>(count);
}

// The power spectrum averaged over half-overlapping Hann-windowed segments,
// one-sided, its bins at most 4 Hz wide where the run is long enough.
struct Spectrum {
    std::vector<double> power;
    double binHz;
};

Spectrum averagedSpectrum(std::span<const float> samples, double sampleRate)
{
    int length = 2;
    while (length < sampleRate / 4.0 && static_cast<std::size_t>(length) * 2 <= samples.size())
        length *= 2;
    const auto size = static_cast<std::size_t>(length);
    std::vector<float> window(size);
    std::vector<kiss_fft_cpx> bins(size / 2 + 1);
    Spectrum spectrum{std::vector<double>(size / 2 + 1, 0.0), sampleRate / length};
    kiss_fftr_cfg config = kiss_fftr_alloc(length, 0, nullptr, nullptr);
    for (std::size_t start = 0; start + size <= samples.size(); start += size / 2) {
        for (std::size_t n = 0; n < size; ++n)
            window[n] = static_cast<float>(sampleAt(samples, start + n) *
                                           (0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * double(n) / double(size))));
        kiss_fftr(config, window.data(), bins.data());
        for (std::size_t k = 0; k < bins.size(); ++k)
            spectrum.power[k] += double(bins[k].r) * bins[k].r + double(bins[k].i) * bins[k].i;
    }
    kiss_fftr_free(config);
    return spectrum;
}

struct Tone {
    double hz;
    double share;       // of all the power, DC too
    double aboveRestDb; // the rest being all but the tone and DC
};

// The strongest tone: its frequency, between bins by a parabola through the
// log powers around its peak, and how far it stands above the rest.
Tone strongestTone(const Spectrum& spectrum)
{
    const std::vector<double>& power = spectrum.power;
    const auto peak =
        static_cast<std::size_t>(std::max_element(power.begin() + dcBins + 1, power.end() - 1) - power.begin());
    const auto logPower = [&](std::size_t k) { return std::log(std::max(power[k], 1e-300)); };
    const double left = logPower(peak - 1), centre = logPower(peak), right = logPower(peak + 1);
    const double curvature = left - 2 * centre + right;
    const double offset = curvature < 0 ? 0.5 * (left - right) / curvature : 0.0;

    // One-sided: every bin but DC stands for its negative frequency too.
    double all = power[0];
    double dc = power[0];
    double tone = 0;
    for (std::size_t k = 1; k < power.size(); ++k) {
        all += 2 * power[k];
        if (k < dcBins)
            dc += 2 * power[k];
        else if (k + toneHalfWidth >= peak && k <= peak + toneHalfWidth)
            tone += 2 * power[k];
    }
    const double rest = all - dc - tone;
    return {(double(peak) + offset) * spectrum.binHz, all > 0 ? tone / all : 0.0,
            rest > 0 ? 10.0 * std::log10(tone / rest) : std::numeric_limits<double>::infinity()};
}

bool isCalibratorFrequency(double hz)
{
    return std::any_of(std::begin(calibratorFrequencies), std::end(calibratorFrequencies),
                       [hz](double expected) { return std::abs(hz / expected - 1.0) <= frequencyTolerance; });
}

bool isSteady(std::span<const float> samples, double sampleRate)
{
    const auto tenth = static_cast<std::size_t>(sampleRate / 10.0);
    const double first = dbfs(meanSquare(samples, 0, tenth));
    for (std::size_t start = tenth; start + tenth <= samples.size(); start += tenth)
        if (std::abs(dbfs(meanSquare(samples, start, tenth)) - first) > steadyToleranceDb)
            return false;
    return true;
}

} // namespace

double offsetFromSensitivity(double dbfsAt94DbSpl) { return calibratorSpl - dbfsAt94DbSpl; }

double spl(double dbfs, double offsetDb) { return dbfs + offsetDb; }

CalibratorRun checkCalibratorRun(std::span<const float> samples, double sampleRate, double calibratorSplDb)
{
    const double runMeanSquare = meanSquare(samples, 0, samples.size());
    if (!(sampleRate > 0) || runMeanSquare < silentMeanSquare)
        return {RunCheck::NoSignal};
    if (static_cast<double>(samples.size()) < shortestRunSeconds * sampleRate)
        return {RunCheck::TooShort};
    const double runDbfs = dbfs(runMeanSquare);
    if (runDbfs > highestRunDbfs)
        return {RunCheck::Overloaded};
    if (runDbfs < lowestRunDbfs)
        return {RunCheck::TooQuiet};
    const Tone tone = strongestTone(averagedSpectrum(samples, sampleRate));
    const double toneDbfs = runDbfs + 10.0 * std::log10(std::max(tone.share, 1e-300));
    if (tone.aboveRestDb < leastToneAboveRestDb)
        return {RunCheck::NotATone, 0, tone.hz, toneDbfs};
    if (!isCalibratorFrequency(tone.hz))
        return {RunCheck::WrongFrequency, 0, tone.hz, toneDbfs};
    if (!isSteady(samples, sampleRate))
        return {RunCheck::Unsteady, 0, tone.hz, toneDbfs};
    return {RunCheck::Accepted, calibratorSplDb - toneDbfs, tone.hz, toneDbfs};
}

} // namespace SoundLevelOffset
