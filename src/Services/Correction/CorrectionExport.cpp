#include "Services/Correction/CorrectionExport.h"

#include <algorithm>
#include <cmath>

namespace {

// Machine-read numbers: '.' whatever the locale, the fixed decimals each
// field takes, and never "-0.0".
QByteArray fixed(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    const double rounded = std::round(value * scale) / scale;
    return QByteArray::number(rounded == 0 ? 0.0 : rounded, 'f', decimals);
}

// A frequency to a tenth of a hertz, without a trailing ".0": "63", "31.5".
QByteArray hertz(double frequency)
{
    QByteArray text = fixed(frequency, 1);
    if (text.endsWith(".0"))
        text.chop(2);
    return text;
}

} // namespace

namespace CorrectionExport {

double largestBoostDb(const std::vector<PeakingFilter>& filters, double sampleRate)
{
    // 1/48 octave from 20 Hz to 20 kHz, and each filter's own centre.
    std::vector<double> frequencies;
    for (double f = 20; f <= 20000; f *= std::pow(2.0, 1.0 / 48))
        frequencies.push_back(f);
    for (const PeakingFilter& filter : filters)
        frequencies.push_back(filter.frequency);
    const std::vector<double> response = correctionResponseDb(filters, frequencies, sampleRate);
    return std::max(0.0, *std::max_element(response.begin(), response.end()));
}

QByteArray parametricText(const std::vector<PeakingFilter>& filters, double sampleRate)
{
    QByteArray text;
    // Rounded up to the tenth the line shows, so the preamp covers the boost.
    const double boost = std::ceil(largestBoostDb(filters, sampleRate) * 10 - 1e-9) / 10;
    if (boost > 0)
        text += "Preamp: " + fixed(-boost, 1) + " dB\n";
    for (std::size_t i = 0; i < filters.size(); ++i) {
        const PeakingFilter& filter = filters[i];
        text += "Filter " + QByteArray::number(qulonglong(i + 1)) + ": ON PK Fc " + hertz(filter.frequency) +
                " Hz Gain " + fixed(filter.gainDb, 1) + " dB Q " + fixed(filter.q, 2) + "\n";
    }
    return text;
}

} // namespace CorrectionExport
