/*
 * Builds the room screen's sound level texts. decibels formats every figure; level adds the unit
 * and the weighting letter. The unit is dB SPL once an offset exists and dBFS before. runProblem
 * turns each refused calibrator run into a message filled in from SoundLevelOffset's limits.
 */
#include "Services/Meters/SoundLevelText.h"

#include <cmath>

namespace SoundLevelText {

QString weightingName(FrequencyWeighting weighting)
{
    switch (weighting) {
    case FrequencyWeighting::A: return QStringLiteral("A");
    case FrequencyWeighting::C: return QStringLiteral("C");
    case FrequencyWeighting::Z: return QStringLiteral("Z");
    }
    // Reached only for a value outside the three enumerators, which gets an empty name.
    return {};
}

QString decibels(double value)
{
    // Only negative infinity gets the minus-infinity sign; silence arrives as -infinity, and spl
    // keeps it so.
    if (std::isinf(value) && value < 0)
        return QStringLiteral("\u2212\u221E");
    return QString::asprintf("%.1f", value);
}

QString level(double dbfs, FrequencyWeighting weighting, std::optional<double> offsetDb)
{
    // Example: -50.0 dBFS with an offset of 122.4 reads "72.4 dB SPL"; without an offset the dBFS
    // figure itself is shown.
    const QString figure = offsetDb ? decibels(SoundLevelOffset::spl(dbfs, *offsetDb)) + QStringLiteral(" dB SPL")
                                    : decibels(dbfs) + QStringLiteral(" dBFS");
    return figure + QStringLiteral(" (") + weightingName(weighting) + QStringLiteral(")");
}

QString offsetNote(std::optional<double> offsetDb)
{
    return offsetDb ? QString() : QStringLiteral("Sin calibrar: nivel relativo en dBFS");
}

QString runProblem(const SoundLevelOffset::CalibratorRun& run)
{
    using namespace SoundLevelOffset;
    switch (run.check) {
    case RunCheck::Accepted: return {};
    case RunCheck::NoSignal: return QStringLiteral("No llega señal del calibrador");
    case RunCheck::TooShort:
        return QStringLiteral("Medición demasiado corta: mantén el calibrador al menos %1 s").arg(shortestRunSeconds);
    case RunCheck::Overloaded:
        return QStringLiteral("Señal demasiado alta para un calibrador (más de %1 dBFS): baja la ganancia del "
                              "micrófono")
            .arg(highestRunDbfs);
    case RunCheck::TooQuiet:
        return QStringLiteral("Señal demasiado baja para un calibrador (menos de %1 dBFS): coloca el calibrador o "
                              "sube la ganancia")
            .arg(lowestRunDbfs);
    case RunCheck::NotATone:
        return QStringLiteral("No es un calibrador: no se oye un tono limpio %1 dB por encima del resto")
            .arg(leastToneAboveRestDb);
    case RunCheck::WrongFrequency:
        // The heard frequency is rounded to whole hertz, so 998.6 Hz shows as 999.
        return QStringLiteral("El tono está en %1 Hz: un calibrador da 1 kHz o 250 Hz")
            .arg(QString::number(std::lround(run.toneHz)));
    case RunCheck::Unsteady: return QStringLiteral("Nivel inestable: deja el calibrador fijo en el micrófono");
    }
    return {};
}

} // namespace SoundLevelText
