#include "Views/Room/ReverberationTimeBarsChart.h"

#include "Views/Components/VornFonts.h"
#include "Views/Components/VornTheme.h"
#include "Views/Room/ReverberationTimeChart.h"

#include <QPainter>

ReverberationTimeBarsChart::ReverberationTimeBarsChart(QQuickItem* parent)
    : VornPaintedItem(parent)
{
    setImplicitHeight(140);
}

void ReverberationTimeBarsChart::setBands(const QVariantList& bands) { assign(bands_, bands); }

QString ReverberationTimeBarsChart::summary() const
{
    return ReverberationTimeChart::summary(ReverberationTimeChart::bandsFrom(bands_));
}

QStringList ReverberationTimeBarsChart::spokenBands() const
{
    QStringList spoken;
    for (const ReverberationTimeChart::Band& band : ReverberationTimeChart::bandsFrom(bands_))
        spoken << ReverberationTimeChart::spokenText(band);
    return spoken;
}

void ReverberationTimeBarsChart::paint(QPainter* painter)
{
    const std::vector<ReverberationTimeChart::Band> bands = ReverberationTimeChart::bandsFrom(bands_);
    if (bands.empty())
        return;
    const double scale = ReverberationTimeChart::scaleSeconds(bands);
    const double slot = width() / static_cast<double>(bands.size());
    const double barWidth = std::min(28.0, slot * 0.6);
    const double floor = height() - labelHeight;
    const double barRoom = floor - labelHeight;
    painter->setFont(VornTheme::font(static_cast<int>(VornFonts::Design::Monospaced), QFont::Normal, 10));
    for (std::size_t i = 0; i < bands.size(); ++i) {
        const ReverberationTimeChart::Band& band = bands[i];
        const double centre = slot * (static_cast<double>(i) + 0.5);
        // A band without a value keeps a faint stub, so the gap reads as missing data, not as 0 s.
        const double barHeight = band.hasValue ? std::max(2.0, ReverberationTimeChart::barShare(band, scale) * barRoom)
                                               : 4.0;
        const QRectF bar(centre - barWidth / 2, floor - barHeight, barWidth, barHeight);
        painter->setPen(Qt::NoPen);
        painter->setBrush(band.hasValue ? VornTheme::accent() : VornTheme::withOpacity(VornTheme::ink(), 0.15));
        painter->drawRoundedRect(bar, 3, 3);
        painter->setPen(band.hasValue ? VornTheme::ink() : VornTheme::inkMuted());
        painter->drawText(QRectF(centre - slot / 2, bar.top() - labelHeight, slot, labelHeight),
                          Qt::AlignHCenter | Qt::AlignBottom, ReverberationTimeChart::valueText(band));
        painter->setPen(VornTheme::inkMuted());
        painter->drawText(QRectF(centre - slot / 2, floor + 2, slot, labelHeight - 2), Qt::AlignHCenter | Qt::AlignTop,
                          ReverberationTimeChart::frequencyLabel(band.frequency));
    }
}
