#include "Views/Room/ResponseChartAxes.h"

#include "Services/Meters/BandLayout.h"
#include "Views/Room/Room.h"

#include <cmath>

namespace ResponseChartAxes {

double rowWidth(qsizetype bars)
{
    const auto count = static_cast<double>(bars);
    return count > 0 ? count * barWidth + (count - 1) * barSpacing : 0;
}

double chartWidth(qsizetype bars) { return scaleWidth + rowWidth(bars) + trailingWidth; }

double chartHeight() { return RoomView::responseChartHeight + labelBandHeight; }

int bandHolding(double frequency)
{
    for (int band = 1; band < BandLayout::bandCount; ++band) {
        if (frequency < BandLayout::lowEdge(band))
            return band - 1;
    }
    return BandLayout::bandCount - 1;
}

double barCentre(int band) { return band * (barWidth + barSpacing) + barWidth / 2; }

double xForFrequency(double frequency)
{
    // Bands are equal steps of log frequency: band k spans k … k + 1 from the first band's low edge.
    const double bandPosition = std::log10(frequency / BandLayout::lowEdge(0)) * BandLayout::bandCount /
                                std::log10(1000.0);
    return (bandPosition - 0.5) * (barWidth + barSpacing) + barWidth / 2;
}

std::vector<FrequencyLabel> frequencyLabels()
{
    const std::pair<double, const char*> marks[] = {
        {20, "20"},   {50, "50"},   {100, "100"}, {200, "200"},   {500, "500"},
        {1000, "1k"}, {2000, "2k"}, {5000, "5k"}, {10000, "10k"}, {20000, "20k"}};
    std::vector<FrequencyLabel> labels;
    for (const auto& [frequency, text] : marks) {
        const int band = bandHolding(frequency);
        labels.push_back({QString::fromLatin1(text), frequency, band, barCentre(band)});
    }
    return labels;
}

double yForDb(double db) { return RoomView::responseChartHeight - (db + 20) * 3; }

std::vector<DbTick> dbTicks()
{
    std::vector<DbTick> ticks;
    for (const auto& [db, text] : {std::pair{12.0, "+12"}, {0.0, "0"}, {-12.0, "−12"}, {-24.0, "−24"}})
        ticks.push_back({QString::fromUtf8(text), db, yForDb(db)});
    return ticks;
}

} // namespace ResponseChartAxes
