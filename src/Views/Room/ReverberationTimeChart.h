#pragma once

#include <QString>
#include <QVariantList>

#include <vector>

// The decisions of the reverberation time card: one bar per octave band,
// its label and value, how a screen reader reads it, and the chart's
// summary. A band whose decay range was too short has no value and says so
// instead of showing a number.
namespace ReverberationTimeChart {

struct Band {
    int frequency = 0; // nominal centre, Hz
    double seconds = 0;
    bool hasValue = false;
    bool operator==(const Band&) const = default;
};

// The bands as the room sweep lists them ({frequency, seconds, hasValue, …}).
std::vector<Band> bandsFrom(const QVariantList& reverberationBands);

// "125", "500", "1k", "8k".
QString frequencyLabel(int frequency);
// "0.42 s", or "—" without a value.
QString valueText(const Band& band);
// "500 Hz: 0.42 s", or "500 Hz: sin datos".
QString spokenText(const Band& band);

// The top of the chart's scale in seconds: the longest time rounded up to
// the next half second, and never under 1 s so that short rooms read short.
double scaleSeconds(const std::vector<Band>& bands);
// A bar's height as a share of the chart's, 0…1; 0 without a value.
double barShare(const Band& band, double scale);

// "Tiempo de reverberación: de 0.31 s a 0.58 s" (one time when they agree),
// with ", 2 bandas sin datos" when some lack a value; "Tiempo de
// reverberación: sin datos" when all do.
QString summary(const std::vector<Band>& bands);

} // namespace ReverberationTimeChart
