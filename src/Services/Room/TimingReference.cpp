#include "Services/Room/TimingReference.h"

#include "Services/Room/ArrivalTime.h"
#include "Services/Room/SineSweep.h"
#include "Services/Room/SweepDeconvolution.h"

#include <cmath>
#include <variant>

namespace TimingReference {

std::size_t leadFrames(double sampleRate) { return static_cast<std::size_t>(std::lround(leadSeconds * sampleRate)); }

std::optional<PcmBuffer> stream(const PcmBuffer& sweep, Monitor monitor)
{
    const double rate = sweep.format.sampleRate;
    const std::optional<PcmBuffer> reference = SineSweep::generate(referenceSeconds, rate);
    if (monitor == Monitor::Both || !reference)
        return std::nullopt;
    PcmBuffer played{{2, rate}, std::vector<float>(2 * leadFrames(rate), 0.0f)};
    for (std::size_t n = 0; n < reference->samples.size(); ++n)
        played.samples[2 * n] = reference->samples[n];
    const PcmBuffer measured = Monitors::routed(sweep, monitor);
    played.samples.insert(played.samples.end(), measured.samples.begin(), measured.samples.end());
    return played;
}

namespace {

// Where the direct sound arrives, in seconds after the sweep's start, to a
// hundredth of a sample.
double arrivalOf(const ImpulseResponse& response)
{
    const double peak = ArrivalTime::directSoundIndex(response.samples).value_or(response.peakIndex);
    return response.latencySeconds + (peak - static_cast<double>(response.peakIndex)) / response.sampleRate;
}

} // namespace

std::optional<MonitorTiming> timing(std::span<const float> lead, const ImpulseResponse& sweep)
{
    std::optional<PcmBuffer> reference = SineSweep::generate(referenceSeconds, sweep.sampleRate);
    if (!reference)
        return std::nullopt;
    SweepDeconvolver deconvolver(std::move(reference->samples), sweep.sampleRate, 20.0, 20000.0);
    const ImpulseResponseOutcome outcome = deconvolver.deconvolve(lead);
    const auto* heard = std::get_if<ImpulseResponse>(&outcome);
    if (!heard)
        return std::nullopt;
    const double arrival = arrivalOf(sweep);
    return MonitorTiming{arrival, arrival - arrivalOf(*heard)};
}

} // namespace TimingReference
