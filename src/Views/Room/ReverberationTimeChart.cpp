#include "Views/Room/ReverberationTimeChart.h"

#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace ReverberationTimeChart {

namespace {

QString seconds(double value) { return QString::number(value, 'f', 2) + QStringLiteral(" s"); }

} // namespace

std::vector<Band> bandsFrom(const QVariantList& reverberationBands)
{
    std::vector<Band> bands;
    for (const QVariant& entry : reverberationBands) {
        const QVariantMap band = entry.toMap();
        const double value = band.value(QStringLiteral("seconds")).toDouble();
        bands.push_back({band.value(QStringLiteral("frequency")).toInt(), value,
                         band.value(QStringLiteral("hasValue")).toBool() && std::isfinite(value) && value > 0});
    }
    return bands;
}

QString frequencyLabel(int frequency)
{
    return frequency >= 1000 ? QString::number(frequency / 1000) + QStringLiteral("k") : QString::number(frequency);
}

QString valueText(const Band& band) { return band.hasValue ? seconds(band.seconds) : QStringLiteral("—"); }

QString spokenText(const Band& band)
{
    return QStringLiteral("%1 Hz: %2")
        .arg(band.frequency)
        .arg(band.hasValue ? seconds(band.seconds) : QStringLiteral("sin datos"));
}

double scaleSeconds(const std::vector<Band>& bands)
{
    double longest = 0;
    for (const Band& band : bands)
        if (band.hasValue)
            longest = std::max(longest, band.seconds);
    return std::max(1.0, std::ceil(longest * 2) / 2);
}

double barShare(const Band& band, double scale)
{
    if (!band.hasValue || scale <= 0)
        return 0;
    return std::clamp(band.seconds / scale, 0.0, 1.0);
}

QString summary(const std::vector<Band>& bands)
{
    const QString title = QStringLiteral("Tiempo de reverberación: ");
    std::vector<double> values;
    for (const Band& band : bands)
        if (band.hasValue)
            values.push_back(band.seconds);
    if (values.empty())
        return title + QStringLiteral("sin datos");
    const auto [shortest, longest] = std::minmax_element(values.begin(), values.end());
    QString text = title + (*shortest == *longest
                                ? seconds(*shortest)
                                : QStringLiteral("de %1 a %2").arg(seconds(*shortest), seconds(*longest)));
    if (const std::size_t missing = bands.size() - values.size(); missing == 1)
        text += QStringLiteral(", 1 banda sin datos");
    else if (missing > 1)
        text += QStringLiteral(", %1 bandas sin datos").arg(missing);
    return text;
}

} // namespace ReverberationTimeChart
