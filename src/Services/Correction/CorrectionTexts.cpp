/*
 * Formats a correction fit's result and its filters as display text. Local helpers round figures
 * to one decimal with a true minus sign, choose Hz or kHz for a frequency, and join a span's ends
 * with an en dash. The public functions build their lines from these helpers. outcomeNote picks
 * its message by the result's outcome; for NothingToCorrect it also looks at the RMS before
 * fitting and at the narrow dips.
 */
#include "Services/Correction/CorrectionTexts.h"

#include <QStringList>

#include <cmath>

namespace {

const QString minus = QStringLiteral("\u2212");
const QString enDash = QStringLiteral("\u2013");

// One decimal, with the minus sign, and never "−0.0".
QString decimal(double value, bool plusSign = false)
{
    // Rounding before the sign test keeps a tiny negative from printing as a minus zero: −0.04
    // becomes round(−0.4)/10 = −0.0, which is not below 0, so it reads "0.0".
    const double rounded = std::round(value * 10) / 10;
    const QString digits = QString::number(std::abs(rounded), 'f', 1);
    if (rounded < 0)
        return minus + digits;
    return plusSign && rounded > 0 ? QStringLiteral("+") + digits : digits;
}

// A frequency's figure and unit: whole hertz below 1 kHz, kHz to a tenth
// without a trailing ".0" from there on.
struct Frequency {
    QString figure;
    QString unit;
};

Frequency frequency(double hertz)
{
    const double whole = std::round(hertz);
    // The rounded value decides the unit, so 999.6 Hz is sent to kHz: round(9.996)/10 = 1.0, which
    // gives "1.0" and then "1" kHz, never "1000 Hz".
    if (whole < 1000)
        return {QString::number(whole, 'f', 0), QStringLiteral("Hz")};
    // Rounds to tenths of a kHz: 2450 Hz gives round(24.5)/10 = 2.5, so "2.5"; 2000 Hz gives
    // "2.0", chopped to "2".
    QString figure = QString::number(std::round(hertz / 100) / 10, 'f', 1);
    if (figure.endsWith(QStringLiteral(".0")))
        figure.chop(2);
    return {figure, QStringLiteral("kHz")};
}

// "20–300 Hz", "1–2 kHz", "20 Hz–2 kHz": the unit once when both share it.
QString range(double lowHz, double highHz)
{
    const Frequency low = frequency(lowHz);
    const Frequency high = frequency(highHz);
    // Units are compared after rounding, so 20 and 300 both give Hz and read "20–300 Hz".
    const QString lowText = low.unit == high.unit ? low.figure : low.figure + QLatin1Char(' ') + low.unit;
    return lowText + enDash + high.figure + QLatin1Char(' ') + high.unit;
}

} // namespace

namespace CorrectionTexts {

QString filterLine(int number, const PeakingFilter& filter)
{
    const Frequency centre = frequency(filter.frequency);
    return QStringLiteral("%1: %2 %3, %4 dB, Q %5")
        .arg(QString::number(number), centre.figure, centre.unit, decimal(filter.gainDb, true), decimal(filter.q));
}

QString deviationLine(const CorrectionFitter::Result& result)
{
    return QStringLiteral("Desviación %1: %2 \u2192 %3 dB RMS")
        .arg(range(result.lowHz, result.highHz), decimal(result.rmsBeforeDb), decimal(result.rmsAfterDb));
}

QString outcomeNote(const CorrectionFitter::Result& result)
{
    using CorrectionFitter::Outcome;
    const QString span = range(result.lowHz, result.highHz);
    switch (result.outcome) {
    case Outcome::Fitted: return {};
    case Outcome::NothingToCorrect:
        // With no filters, an RMS above the tolerance means a deviation was left that no allowed
        // filter reduced. This check comes first, so that case is reported even when narrow dips
        // exist.
        if (result.rmsBeforeDb > CorrectionFitter::toleranceDb)
            return QStringLiteral("Sin filtros: ninguno de los permitidos acerca la respuesta al objetivo en %1")
                .arg(span);
        if (!result.narrowDipsHz.empty())
            return QStringLiteral(
                       "Sin filtros: en %1 solo se aparta del objetivo en caídas estrechas, que la ecualización no puede rellenar")
                .arg(span);
        return QStringLiteral("La respuesta ya sigue el objetivo en %1: no hacen falta filtros").arg(span);
    case Outcome::NoMeasurement: return QStringLiteral("No hay medición que corregir");
    case Outcome::RangeOutsideMeasurement: return QStringLiteral("La medición no cubre %1").arg(span);
    case Outcome::InvalidSettings:
        return QStringLiteral(
            "Rango no válido: los límites van de 20 Hz a 20 kHz y el inferior queda por debajo del superior");
    }
    // Reached only by a value outside the listed enumerators; it yields an empty note.
    return {};
}

QString narrowDipsNote(const CorrectionFitter::Result& result)
{
    QStringList dips;
    for (const double hertz : result.narrowDipsHz) {
        const Frequency dip = frequency(hertz);
        dips << dip.figure + QLatin1Char(' ') + dip.unit;
    }
    return dips.isEmpty() ? QString()
                          : QStringLiteral("Caídas estrechas sin corregir: ") + dips.join(QStringLiteral(", "));
}

} // namespace CorrectionTexts
