/*
 * Turns a sweep recording into its impulse response, per-octave decays and fine response at each
 * smoothing, and flattens the decays into the maps the views read. The analyser keeps one
 * deconvolver behind a mutex, so calls from several threads run one after another.
 */
#include "Services/Room/RoomImpulseAnalysis.h"

#include "Services/Room/SweepDeconvolution.h"

#include <QVariantMap>

namespace RoomImpulseAnalysis {

Analyser::Analyser() = default;
Analyser::~Analyser() = default;

Result Analyser::analyse(std::span<const float> recording, double sampleRate)
{
    std::lock_guard guard(lock_);
    // The deconvolver is made on the first call and remade only when the sample rate differs from
    // the last call's.
    if (!deconvolver_ || sampleRate_ != sampleRate) {
        deconvolver_ = std::make_unique<SweepDeconvolver>(sampleRate);
        sampleRate_ = sampleRate;
    }
    Result result;
    ImpulseResponseOutcome outcome = deconvolver_->deconvolve(recording);
    // A failed deconvolution returns at once, with no response, bands or fine responses, and with
    // voidsSweep taken from the error.
    if (const auto* error = std::get_if<MeasurementError>(&outcome)) {
        result.error = QString::fromStdString(error->message);
        result.voidsSweep = error->voidsSweep();
        return result;
    }
    result.response = std::move(std::get<ImpulseResponse>(outcome));
    result.bands = ReverberationTime::analyse(*result.response);
    // The spectrum is taken against the deconvolver's own response for a recording of this length,
    // then smoothed once per entry of `smoothings`, in that order.
    const FineResponse::Spectrum spectrum(*result.response, deconvolver_->ownResponse(recording.size()));
    for (std::size_t i = 0; i < smoothings.size(); ++i)
        result.fineResponses[i] = spectrum.smoothed(smoothings[i]);
    return result;
}

QVariantList bandsForView(const std::vector<ReverberationTime::BandDecay>& bands)
{
    QVariantList list;
    for (const ReverberationTime::BandDecay& band : bands) {
        const DecayAnalysis::DecayFit* time = ReverberationTime::reverberationTime(band.decay);
        const auto* edt = std::get_if<DecayAnalysis::DecayFit>(&band.decay.edt);
        // This tells the view which figure `time` came from, since reverberationTime falls back to
        // T20 when T30 is missing.
        const bool byT30 = std::holds_alternative<DecayAnalysis::DecayFit>(band.decay.t30);
        list.append(QVariantMap{{QStringLiteral("frequency"), band.nominalCentre},
                                {QStringLiteral("seconds"), time ? time->seconds : 0.0},
                                {QStringLiteral("hasValue"), time != nullptr},
                                {QStringLiteral("figure"), time ? (byT30 ? "T30" : "T20") : ""},
                                {QStringLiteral("correlation"), time ? time->correlation : 0.0},
                                {QStringLiteral("edt"), edt ? edt->seconds : 0.0},
                                {QStringLiteral("decayRangeDb"), band.decay.decayRangeDb}});
    }
    return list;
}

} // namespace RoomImpulseAnalysis
