#pragma once

#include <QColor>
#include <QImage>
#include <QMap>
#include <QRect>

#include <cstdlib>
#include <tuple>
#include <utility>

// Measures over a region of a screenshot, for checks that a screen drew
// what it should.
namespace ShotMeasures {

inline int distance(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

// Share of the region's pixels within `tolerance` of `colour`.
inline double colourShare(const QImage& image, const QRect& region, const QColor& colour, int tolerance)
{
    long long near = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            near += distance(image.pixel(x, y), colour.rgb()) < tolerance;
    return static_cast<double>(near) / (static_cast<double>(region.width()) * region.height());
}

// Share of the region's pixels that stand out from its most common colour.
inline double detailShare(const QImage& image, const QRect& region)
{
    QMap<QRgb, int> counts;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb common = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most)
            std::tie(common, most) = std::pair(it.key(), it.value());
    return 1.0 - colourShare(image, region, QColor::fromRgb(common), 49);
}

inline QColor meanColour(const QImage& image, const QRect& region)
{
    double r = 0, g = 0, b = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            r += qRed(p), g += qGreen(p), b += qBlue(p);
        }
    const double n = static_cast<double>(region.width()) * region.height();
    return QColor::fromRgbF(static_cast<float>(r / n / 255), static_cast<float>(g / n / 255),
                            static_cast<float>(b / n / 255));
}

} // namespace ShotMeasures
