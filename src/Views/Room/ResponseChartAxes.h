#pragma once

#include <QString>

#include <vector>

// Where the response chart's scales go: the frequency labels under the bar
// row, each at the bar of the band that holds its frequency, and the dB
// scale beside it. The bars stand on the bottom of their row, 3 points per dB
// above −20 dB; the scale follows the same line, so −24 dB lies just below
// the row.
namespace ResponseChartAxes {

inline constexpr double barWidth = 4;
inline constexpr double barSpacing = 3;
// The chart around the bar row: the dB scale's column on its left, room for
// the −24 dB line and the frequency labels below it, and for half the last
// label on its right.
inline constexpr double scaleWidth = 30;
inline constexpr double labelBandHeight = 30;
inline constexpr double trailingWidth = 10;

struct FrequencyLabel {
    QString text;
    double frequency = 0; // Hz
    int band = 0;
    double x = 0; // the centre of the band's bar, from the row's left edge
    bool operator==(const FrequencyLabel&) const = default;
};

struct DbTick {
    QString text;
    double db = 0;
    double y = 0; // from the top of the bar row
    bool operator==(const DbTick&) const = default;
};

// The bar row's width for `bars` bars, and the whole chart's size around it.
double rowWidth(qsizetype bars);
double chartWidth(qsizetype bars);
double chartHeight();

// The band whose edges hold `frequency`; the first or last band beyond them.
int bandHolding(double frequency);
double barCentre(int band);
// Where a frequency lies along the bar row, continuously: a band's centre
// frequency at its bar's centre, so that a fine curve lines up with the bars.
double xForFrequency(double frequency);

// 20, 50, 100, 200, 500, 1k, 2k, 5k, 10k, 20k.
std::vector<FrequencyLabel> frequencyLabels();

// Where a level lies on the bar row's own scale (not clamped to the row).
double yForDb(double db);
// +12, 0, −12, −24; the 0 dB one is also the chart's reference line.
std::vector<DbTick> dbTicks();

} // namespace ResponseChartAxes
