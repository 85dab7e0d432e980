#include "Services/Meters/LoudnessMeter.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

constexpr double silence = -std::numeric_limits<double>::infinity();
constexpr double absoluteGate = -70.0; // LUFS

// The library reports "nothing measured" as -HUGE_VAL and a failed call as an
// error code: both read as -infinity, and nothing else non-finite gets through.
double finiteOrSilence(int error, double value)
{
    return error == EBUR128_SUCCESS && std::isfinite(value) ? value : silence;
}

// After a signal stops, the weighting filters ring on far below anything
// audible (-1300 LUFS and less): below the gate it is silence.
double gated(int error, double value)
{
    const double loudness = finiteOrSilence(error, value);
    return loudness < absoluteGate ? silence : loudness;
}

unsigned meteredChannels(unsigned channels)
{
    if (channels != 1 && channels != 2)
        throw std::invalid_argument("LoudnessMeter: 1 or 2 channels");
    return channels;
}

// The programme's histogram keeps the gated integration and the range in
// fixed memory: without it the library appends a list entry for every 100 ms
// of audio. The true peak is oversampled by the state that is never remade, so
// that its filter runs on over a reset.
constexpr int windowsMode = EBUR128_MODE_S | EBUR128_MODE_TRUE_PEAK;
constexpr int programmeMode = EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_HISTOGRAM;

// libebur128 oversamples through a 49-tap filter, 4x below 96 kHz and 2x up to
// 192 kHz: its values rest on at most the last 25 input frames.
constexpr std::size_t truePeakFilterFrames = 25;

} // namespace

struct LoudnessMeter::Library {
    Library(unsigned channels, unsigned long sampleRate, int mode)
        : state(ebur128_init(meteredChannels(channels), sampleRate, mode))
    {
        if (!state)
            throw std::invalid_argument("LoudnessMeter: sample rate refused");
    }
    ~Library() { ebur128_destroy(&state); }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    ebur128_state* state;
    std::size_t frames = 0; // added since it was made
};

LoudnessMeter::LoudnessMeter(unsigned channels, unsigned long sampleRate)
    : channels_(channels)
    , sampleRate_(sampleRate)
    , stepFrames_(std::max<std::size_t>(1, sampleRate / 10))
    , windows_(std::make_unique<Library>(channels, sampleRate, windowsMode))
    , programme_(std::make_unique<Library>(channels, sampleRate, programmeMode))
    , interleaved_(channels == 2 ? 2 * chunkFrames : 0)
    , maxMomentary_(silence)
    , maxShortTerm_(silence)
{
}

LoudnessMeter::~LoudnessMeter() = default;

void LoudnessMeter::reset()
{
    programme_ = std::make_unique<Library>(channels_, sampleRate_, programmeMode);
    measured_ = false;
    truePeak_ = 0;
    maxMomentary_ = silence;
    maxShortTerm_ = silence;
}

void LoudnessMeter::addPlanar(const float* left, const float* right, std::size_t frames)
{
    if (frames == 0)
        return;
    measured_ = true;
    if (!right)
        right = left;
    for (std::size_t at = 0; at < frames;) {
        const std::size_t count =
            std::min({chunkFrames, frames - at, stepFrames_ - framesIntoStep_, framesUntilFilterHoldsProgramme()});
        if (channels_ == 1) {
            addWithinStep(left + at, count);
        } else {
            for (std::size_t n = 0; n < count; ++n) {
                interleaved_[2 * n] = left[at + n];
                interleaved_[2 * n + 1] = right[at + n];
            }
            addWithinStep(interleaved_.data(), count);
        }
        at += count;
    }
}

std::size_t LoudnessMeter::framesUntilFilterHoldsProgramme() const
{
    return programme_->frames < truePeakFilterFrames
               ? truePeakFilterFrames - programme_->frames
               : std::numeric_limits<std::size_t>::max();
}

void LoudnessMeter::addWithinStep(const float* frames, std::size_t count)
{
    // Until the oversampling filter holds nothing but this programme, its
    // values are partly made of what came before: of the zeros it starts
    // from, which a signal metered from its middle never had, or of the audio
    // before a reset. Those frames count with their sample peaks alone.
    const bool filterHoldsProgramme = programme_->frames >= truePeakFilterFrames;
    ebur128_add_frames_float(windows_->state, frames, count);
    ebur128_add_frames_float(programme_->state, frames, count);
    for (unsigned channel = 0; channel < channels_; ++channel) {
        double peak = 0;
        const int error = filterHoldsProgramme ? ebur128_prev_true_peak(windows_->state, channel, &peak)
                                               : ebur128_prev_sample_peak(windows_->state, channel, &peak);
        if (error == EBUR128_SUCCESS && std::isfinite(peak))
            truePeak_ = std::max(truePeak_, peak);
    }
    framesIntoStep_ += count;
    programme_->frames += count;
    if (framesIntoStep_ < stepFrames_)
        return;
    // The maxima take the windows every 100 ms, as a meter shows them, however
    // the audio arrives in blocks; a window that still holds audio from
    // before a reset is not theirs.
    framesIntoStep_ = 0;
    if (programme_->frames >= 4 * stepFrames_)
        maxMomentary_ = std::max(maxMomentary_, momentaryLufs());
    if (programme_->frames >= 30 * stepFrames_)
        maxShortTerm_ = std::max(maxShortTerm_, shortTermLufs());
}

double LoudnessMeter::momentaryLufs() const
{
    double value = 0;
    const int error = ebur128_loudness_momentary(windows_->state, &value);
    return gated(error, value);
}

double LoudnessMeter::shortTermLufs() const
{
    double value = 0;
    const int error = ebur128_loudness_shortterm(windows_->state, &value);
    return gated(error, value);
}

double LoudnessMeter::integratedLufs() const
{
    double value = 0;
    const int error = ebur128_loudness_global(programme_->state, &value);
    return finiteOrSilence(error, value);
}

double LoudnessMeter::rangeLu() const
{
    // The library reads 0 LU before any short-term block passed the gates.
    if (integratedLufs() == silence)
        return silence;
    double value = 0;
    const int error = ebur128_loudness_range(programme_->state, &value);
    return finiteOrSilence(error, value);
}

double LoudnessMeter::truePeakDbtp() const { return truePeak_ > 0 ? 20.0 * std::log10(truePeak_) : silence; }

LoudnessMeter::Reading LoudnessMeter::reading() const
{
    return {momentaryLufs(), shortTermLufs(), integratedLufs(), rangeLu(),
            truePeakDbtp(),  maxMomentary_,   maxShortTerm_,    measured_};
}
