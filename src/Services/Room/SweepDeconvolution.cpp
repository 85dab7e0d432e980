#include "Services/Room/SweepDeconvolution.h"

#include "Services/Room/SineSweep.h"

#include <kiss_fftr.h>

#include <algorithm>
#include <cmath>
#include <complex>

namespace {

constexpr float silentPeak = 1e-4f;          // −80 dBFS
constexpr float fullScale = 0.999f;          // a sample this loud is clipped
constexpr int clippedRun = 3;                // consecutive clipped samples
constexpr double responseProminence = 100.0; // 20 dB: peak power over the mean ahead of it
constexpr double correctionFloor = 0.01;     // −40 dB: where the correction stops
constexpr double lateStartSeconds = 0.001;   // a peak this far ahead of no delay
constexpr double cleanAheadSeconds = 1.0;    // of output kept free of wrap-around before no delay

MeasurementError error(MeasurementError::Kind kind)
{
    switch (kind) {
    case MeasurementError::Kind::Silent:
        return {kind, "No se oyó el barrido: no llegó ningún sonido. Comprueba que el micrófono esté conectado, "
                      "elegido como entrada y sin silenciar, y el volumen de los monitores."};
    case MeasurementError::Kind::Saturated:
        return {kind, "La grabación satura: baja el volumen de los monitores o la ganancia del micrófono."};
    case MeasurementError::Kind::Incomplete:
        return {kind, "La grabación no contiene el barrido completo y su cola: repite la medición."};
    case MeasurementError::Kind::NoResponse: break;
    }
    return {MeasurementError::Kind::NoResponse,
            "No se oyó el barrido por encima del ruido: sube el volumen de los monitores, comprueba la entrada "
            "del micrófono y repite la medición."};
}

bool isSaturated(std::span<const float> recording)
{
    int run = 0;
    for (const float sample : recording) {
        run = std::abs(sample) >= fullScale ? run + 1 : 0;
        if (run >= clippedRun)
            return true;
    }
    return false;
}

} // namespace

// The transforms for one length of convolution, the inverse filter's spectrum
// (corrected and scaled for the inverse transform) and the scratch arrays.
struct SweepDeconvolver::Filter {
    explicit Filter(int length)
        : length(length)
        , forward(kiss_fftr_alloc(length, 0, nullptr, nullptr))
        , inverse(kiss_fftr_alloc(length, 1, nullptr, nullptr))
        , spectrum(static_cast<std::size_t>(length / 2 + 1))
        , bins(spectrum.size())
        , signal(static_cast<std::size_t>(length))
    {
    }
    ~Filter()
    {
        kiss_fftr_free(forward);
        kiss_fftr_free(inverse);
    }
    Filter(const Filter&) = delete;
    Filter& operator=(const Filter&) = delete;

    // `bins` becomes the transform of `samples`, zero-padded.
    void transform(std::span<const float> samples)
    {
        std::copy(samples.begin(), samples.end(), signal.begin());
        std::fill(signal.begin() + static_cast<std::ptrdiff_t>(samples.size()), signal.end(), 0.0f);
        kiss_fftr(forward, signal.data(), bins.data());
    }

    // `signal` becomes what `bins` holds through the filter.
    void filterBins()
    {
        for (std::size_t k = 0; k < bins.size(); ++k) {
            const kiss_fft_cpx a = bins[k];
            const kiss_fft_cpx b = spectrum[k];
            bins[k] = {a.r * b.r - a.i * b.i, a.r * b.i + a.i * b.r};
        }
        kiss_fftri(inverse, bins.data(), signal.data());
    }

    int length;
    kiss_fftr_cfg forward;
    kiss_fftr_cfg inverse;
    std::vector<kiss_fft_cpx> spectrum;
    std::vector<kiss_fft_cpx> bins;
    std::vector<float> signal;
    ImpulseResponse own; // the sweep's, through a perfect loopback
};

SweepDeconvolver::SweepDeconvolver(double sampleRate)
    : SweepDeconvolver(SineSweep::generate(SineSweep::measurementDuration, sampleRate).value_or(PcmBuffer{}).samples,
                       sampleRate, 20.0, 20000.0)
{
}

SweepDeconvolver::SweepDeconvolver(std::vector<float> sweep, double sampleRate, double startHz, double endHz)
    : sweep_(std::move(sweep))
    , sampleRate_(sampleRate)
    , startHz_(startHz)
    , endHz_(endHz)
{
}

SweepDeconvolver::~SweepDeconvolver() = default;

// The sweep reversed, its amplitude falling 6 dB an octave as its frequency
// falls, so that the sweep's energy, even per octave, becomes even per hertz.
std::vector<float> SweepDeconvolver::inverseFilter() const
{
    const std::size_t count = sweep_.size();
    const double rateOfOctaves = std::log(endHz_ / startHz_) / (static_cast<double>(count) / sampleRate_);
    std::vector<float> filter(count);
    for (std::size_t n = 0; n < count; ++n)
        filter[n] =
            static_cast<float>(sweep_[count - 1 - n] * std::exp(-static_cast<double>(n) / sampleRate_ * rateOfOctaves));
    return filter;
}

// The inverse filter's spectrum, divided by the magnitude of the sweep through
// it (regularised where the sweep did not play), so that the response is
// exact in level across the band, the fades included.
SweepDeconvolver::Filter& SweepDeconvolver::filterFor(std::size_t recordingFrames)
{
    // A circular convolution this long leaves the output from cleanAhead
    // before no delay to the recording's end as the linear one has it. The
    // next length of factors 2, 3 and 5 only is a third faster than the next
    // power of two (506250 against 524288 for 9.5 s at 48 kHz).
    const int length = kiss_fftr_next_fast_size_real(
        static_cast<int>(recordingFrames + static_cast<std::size_t>(cleanAheadSeconds * sampleRate_)));
    if (filter_ && filter_->length == length)
        return *filter_;
    filter_.reset();
    auto filter = std::make_unique<Filter>(length);
    filter->transform(inverseFilter());
    std::copy(filter->bins.begin(), filter->bins.end(), filter->spectrum.begin());
    filter->transform(sweep_);

    const auto complexOf = [](kiss_fft_cpx c) { return std::complex<double>(c.r, c.i); };
    std::vector<double> through(filter->spectrum.size());
    for (std::size_t k = 0; k < through.size(); ++k)
        through[k] = std::abs(complexOf(filter->bins[k]) * complexOf(filter->spectrum[k]));
    const auto kiloHertzBin = static_cast<std::size_t>(std::lround(1000.0 * length / sampleRate_));
    const double floor = correctionFloor * through[std::min(kiloHertzBin, through.size() - 1)];
    for (std::size_t k = 0; k < through.size(); ++k) {
        const double correction = through[k] / (through[k] * through[k] + floor * floor) / length;
        const std::complex<double> value = complexOf(filter->spectrum[k]) * correction;
        filter->spectrum[k] = {static_cast<float>(value.real()), static_cast<float>(value.imag())};
    }
    filter->filterBins(); // `bins` still hold the sweep's own transform
    if (const std::size_t peak = peakOf(filter->signal, recordingFrames);
        peak >= static_cast<std::size_t>(leadInSeconds * sampleRate_))
        filter->own = responseAt(filter->signal, peak, recordingFrames);
    filter_ = std::move(filter);
    return *filter_;
}

const ImpulseResponse& SweepDeconvolver::ownResponse(std::size_t recordingFrames)
{
    static const ImpulseResponse none;
    if (sweep_.empty() || recordingFrames < sweep_.size() + static_cast<std::size_t>(shortestTailSeconds * sampleRate_))
        return none;
    return filterFor(recordingFrames).own;
}

std::size_t SweepDeconvolver::firstClean() const
{
    const std::size_t noDelay = sweep_.size() - 1;
    return noDelay - std::min(noDelay, static_cast<std::size_t>(cleanAheadSeconds * sampleRate_));
}

std::size_t SweepDeconvolver::peakOf(const std::vector<float>& convolved, std::size_t end) const
{
    std::size_t peak = firstClean();
    for (std::size_t n = peak; n < end; ++n)
        if (std::abs(convolved[n]) > std::abs(convolved[peak]))
            peak = n;
    return peak;
}

ImpulseResponse SweepDeconvolver::responseAt(const std::vector<float>& convolved, std::size_t peak,
                                             std::size_t end) const
{
    const auto leadIn = static_cast<std::size_t>(leadInSeconds * sampleRate_);
    ImpulseResponse response;
    response.samples.assign(convolved.begin() + static_cast<std::ptrdiff_t>(peak - leadIn),
                            convolved.begin() + static_cast<std::ptrdiff_t>(end));
    response.sampleRate = sampleRate_;
    response.peakIndex = leadIn;
    response.latencySeconds = (static_cast<double>(peak) - static_cast<double>(sweep_.size() - 1)) / sampleRate_;
    return response;
}

ImpulseResponseOutcome SweepDeconvolver::deconvolve(std::span<const float> recording)
{
    using Kind = MeasurementError::Kind;
    const bool heard = std::any_of(recording.begin(), recording.end(), [](float sample) {
        return std::abs(sample) >= silentPeak;
    });
    if (!heard)
        return error(Kind::Silent);
    if (isSaturated(recording))
        return error(Kind::Saturated);
    const auto leadIn = static_cast<std::size_t>(leadInSeconds * sampleRate_);
    const auto lateStart = static_cast<std::size_t>(lateStartSeconds * sampleRate_);
    const auto shortestTail = static_cast<std::size_t>(shortestTailSeconds * sampleRate_);
    if (sweep_.empty() || recording.size() < sweep_.size() + shortestTail)
        return error(Kind::Incomplete);

    Filter& filter = filterFor(recording.size());
    filter.transform(recording);
    filter.filterBins();

    // Sample sweep_.size() − 1 of the convolution is no delay.
    const std::size_t noDelay = sweep_.size() - 1;
    const std::size_t first = firstClean();
    const std::size_t ahead = noDelay - std::min(noDelay - first, leadIn); // the end of what precedes any response
    const std::size_t peak = peakOf(filter.signal, recording.size());
    double power = 0; // ahead of the response: noise, and the harmonics' products
    for (std::size_t n = first; n < ahead; ++n)
        power += static_cast<double>(filter.signal[n]) * filter.signal[n];
    const double peakPower = static_cast<double>(filter.signal[peak]) * filter.signal[peak];
    if (!(peakPower * static_cast<double>(ahead - first) > responseProminence * power))
        return error(Kind::NoResponse);
    // A peak ahead of no delay: the recording started after the sweep did.
    if (peak + lateStart < noDelay || peak < leadIn || recording.size() < peak + shortestTail)
        return error(Kind::Incomplete);
    return responseAt(filter.signal, peak, recording.size());
}
