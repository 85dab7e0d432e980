/*
 * Formats the level-matching texts from raw dBFS readings. These are the per-monitor levels with
 * an optional deviation from a reference, the left-right difference, a calibration hint and the
 * playback status. An offset turns readings into dB SPL through SoundLevelText and
 * SoundLevelOffset. Values are rounded to tenths before any comparison, so each decision matches
 * the digits shown.
 */
#include "Services/Monitors/MonitorLevelText.h"

#include "Services/Meters/SoundLevelText.h"

#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace MonitorLevelText {

namespace {

// A figure in tenths of a dB, so that what is compared is what is shown.
double tenths(double db) { return std::round(db * 10) / 10; }

// "+1.2", "−0.4" (U+2212), "0.0".
QString signedFigure(double db)
{
    const double shown = tenths(db);
    // A value like −0.04 rounds to zero and prints unsigned, not "−0.0".
    if (shown == 0)
        return QStringLiteral("0.0");
    return (shown > 0 ? QStringLiteral("+") : QStringLiteral("\u2212")) + QString::asprintf("%.1f", std::abs(shown));
}

// "izquierdo", "derecho": the monitor as the sentence names it.
QString lowerName(Monitor monitor) { return Monitors::name(monitor).toLower(); }

} // namespace

bool isReferenceLevel(int level)
{
    // Zero (none) is not in the list, so callers accept it separately.
    return std::find(referenceLevels.begin(), referenceLevels.end(), level) != referenceLevels.end();
}

QVariantList referenceOptions()
{
    QVariantList options{
        QVariantMap{{QStringLiteral("value"), 0}, {QStringLiteral("label"), QStringLiteral("Ninguna")}}};
    for (const int level : referenceLevels)
        options.append(QVariantMap{{QStringLiteral("value"), level},
                                   {QStringLiteral("label"), QString::number(level)}});
    return options;
}

QString reading(Monitor monitor, std::optional<double> dbfs, std::optional<double> offsetDb, int reference)
{
    const QString head = Monitors::name(monitor) + QStringLiteral(": ");
    if (!dbfs)
        return head + QStringLiteral("—");
    QString line = head + SoundLevelText::level(*dbfs, FrequencyWeighting::C, offsetDb);
    // The deviation needs an offset, because the reference is in SPL. It also needs a listed
    // reference and a finite level. For example, SPL 78.6 against 79 gives ", −0.4 dB de 79".
    if (offsetDb && isReferenceLevel(reference) && std::isfinite(*dbfs))
        line += QStringLiteral(", %1 dB de %2")
                    .arg(signedFigure(SoundLevelOffset::spl(*dbfs, *offsetDb) - reference))
                    .arg(reference);
    return line;
}

QString difference(std::optional<double> leftDbfs, std::optional<double> rightDbfs)
{
    const QString head = QStringLiteral("Diferencia: ");
    if (!leftDbfs || !rightDbfs)
        return head + QStringLiteral("mide los dos monitores");
    // A non-finite level names that monitor as inaudible, checking the left first, instead of
    // computing a difference.
    for (const auto& [level, monitor] : {std::pair{*leftDbfs, Monitor::Left}, std::pair{*rightDbfs, Monitor::Right}})
        if (!std::isfinite(level))
            return head + QStringLiteral("no se oye el ") + lowerName(monitor);
    // Positive means the right is louder. For example, left −21.4 and right −19.9 give 1.5, which
    // reads "baja el derecho 1.5 dB". A gap that rounds to 0.1 still counts as equal.
    const double louderRight = tenths(*rightDbfs - *leftDbfs);
    if (std::abs(louderRight) <= sameLevelDb)
        return head + QStringLiteral("iguales (±%1 dB)").arg(sameLevelDb, 0, 'f', 1);
    return head + QStringLiteral("baja el %1 %2 dB")
                      .arg(lowerName(louderRight > 0 ? Monitor::Right : Monitor::Left))
                      .arg(std::abs(louderRight), 0, 'f', 1);
}

QString referenceNote(int reference, bool hasOffset)
{
    // A hint appears only when a listed reference is chosen and no offset exists.
    if (hasOffset || !isReferenceLevel(reference))
        return {};
    return QStringLiteral("La referencia está en dB SPL: calibra el micrófono (Calibrar 94 dB) para compararla. "
                          "Sin calibrar, los niveles son relativos en dBFS.");
}

QString status(std::optional<Monitor> playing, int seconds)
{
    // With nothing playing, shows instructions instead of describing the noise.
    if (!playing)
        return QStringLiteral("Reproduce ruido rosa en cada monitor y ajusta su ganancia hasta que los dos lean lo "
                              "mismo.");
    return QStringLiteral("Ruido rosa 500 Hz–2 kHz a −20 dBFS en el %1: gira su ganancia mirando el nivel. "
                          "Se detiene solo a los %2 s.")
        .arg(lowerName(*playing))
        .arg(seconds);
}

} // namespace MonitorLevelText
