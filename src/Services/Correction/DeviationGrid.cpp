#include "Services/Correction/DeviationGrid.h"

#include <algorithm>
#include <cmath>

namespace {

std::vector<SquaredMagnitude> sections(const std::vector<PeakingFilter>& filters, double sampleRate)
{
    std::vector<SquaredMagnitude> result;
    result.reserve(filters.size());
    for (const PeakingFilter& filter : filters)
        result.push_back(BiquadSection::peaking(filter, sampleRate).squaredMagnitude());
    return result;
}

// The measured points that can be read: finite, at a positive frequency, by frequency.
std::vector<FineResponse::Point> usable(const std::vector<FineResponse::Point>& measured)
{
    std::vector<FineResponse::Point> points;
    for (const FineResponse::Point& point : measured)
        if (std::isfinite(point.frequency) && point.frequency > 0 && std::isfinite(point.db))
            points.push_back(point);
    std::sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.frequency < b.frequency; });
    return points;
}

// The measured level at `frequency`, on a straight line in log frequency
// between the points either side; `points` covers it.
double interpolate(const std::vector<FineResponse::Point>& points, double frequency)
{
    const auto above = std::lower_bound(points.begin(), points.end(), frequency,
                                        [](const FineResponse::Point& point, double f) { return point.frequency < f; });
    if (above == points.begin())
        return above->db;
    if (above == points.end())
        return points.back().db;
    const auto below = above - 1;
    const double share = std::log(frequency / below->frequency) / std::log(above->frequency / below->frequency);
    return below->db + share * (above->db - below->db);
}

double median(std::vector<double> values)
{
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    if (values.size() % 2 == 1)
        return *middle;
    return (*std::max_element(values.begin(), middle) + *middle) / 2;
}

// At each point, the lowest of `values` within `reach` points either side,
// those `left out` not counted; none where all are.
std::vector<double> lowerEnvelope(const std::vector<double>& values, const std::vector<bool>& leftOut, double reach)
{
    const auto span = static_cast<std::size_t>(reach);
    std::vector<double> envelope;
    for (std::size_t k = 0; k < values.size(); ++k) {
        std::optional<double> lowest;
        for (std::size_t j = k > span ? k - span : 0; j <= std::min(values.size() - 1, k + span); ++j)
            if (!leftOut[j])
                lowest = std::min(lowest.value_or(values[j]), values[j]);
        if (lowest)
            envelope.push_back(*lowest);
    }
    return envelope;
}

} // namespace

double CorrectionTarget::shapeDb(double frequency) const
{
    return frequency > cornerHz ? tiltDbPerOctave * std::log2(frequency / cornerHz) : 0.0;
}

std::optional<DeviationGrid> DeviationGrid::make(const std::vector<FineResponse::Point>& measured, double lowHz,
                                                 double highHz, const CorrectionTarget& target, double sampleRate)
{
    const std::vector<FineResponse::Point> points = usable(measured);
    if (points.empty())
        return std::nullopt;
    const double low = std::max(lowHz, points.front().frequency);
    const double high = std::min(highHz, points.back().frequency);
    const auto inside = std::count_if(points.begin(), points.end(), [&](const FineResponse::Point& point) {
        return point.frequency >= low && point.frequency <= high;
    });
    if (inside < 2)
        return std::nullopt;

    DeviationGrid grid;
    grid.sampleRate_ = sampleRate;
    const double octaves = std::log2(high / low);
    const auto count = static_cast<std::size_t>(std::ceil(octaves * pointsPerOctave)) + 1;
    std::vector<double> offTarget; // measured less the target's shape
    for (std::size_t i = 0; i < count; ++i) {
        // The ends exactly: filters kept within them stay within the range.
        const double frequency =
            i + 1 == count ? high : low * std::exp2(octaves * static_cast<double>(i) / static_cast<double>(count - 1));
        grid.frequencies_.push_back(frequency);
        grid.phi_.push_back(SquaredMagnitude::phi(frequency, sampleRate));
        offTarget.push_back(interpolate(points, frequency) - target.shapeDb(frequency));
    }
    // Narrow dips as they stand against the median first, left out of the
    // lower envelope, then again against the floor.
    grid.alignTo(offTarget, median(offTarget));
    const std::vector<double> envelope = lowerEnvelope(offTarget, grid.narrow_, pointsPerOctave * envelopeOctaves);
    grid.alignTo(offTarget, envelope.empty() ? median(offTarget) : median(envelope));
    return grid;
}

void DeviationGrid::alignTo(const std::vector<double>& offTarget, double level)
{
    deviation_.clear();
    for (const double value : offTarget)
        deviation_.push_back(value - level);
    markNarrowDips();
}

void DeviationGrid::markNarrowDips()
{
    const std::vector<double>& d = deviation_;
    const std::size_t n = d.size();
    narrow_.assign(n, false);
    // Where the deviation crosses `level` between points i and i + 1, in octaves from the first point.
    const auto crossing = [&](std::size_t i, double level) {
        const double share = (level - d[i]) / (d[i + 1] - d[i]);
        return std::log2(frequencies_[i] / frequencies_[0]) + share * std::log2(frequencies_[i + 1] / frequencies_[i]);
    };
    for (std::size_t k = 1; k + 1 < n; ++k) {
        if (d[k] > d[k - 1] || d[k] > d[k + 1] || d[k] > -narrowDipDepthDb)
            continue;
        const double half = d[k] / 2;
        std::size_t left = k, right = k;
        while (left > 0 && d[left - 1] < half)
            --left;
        while (right + 1 < n && d[right + 1] < half)
            ++right;
        // A dip that runs into the grid's end may go on beyond it: it is not
        // known to be narrow.
        if (left == 0 || right + 1 == n)
            continue;
        const double width = crossing(right, half) - crossing(left - 1, half);
        if (width >= narrowDipOctaves)
            continue;
        // Its sides too, from where it falls below its edge.
        while (left > 0 && d[left - 1] < -dipEdgeDb)
            --left;
        while (right + 1 < n && d[right + 1] < -dipEdgeDb)
            ++right;
        std::fill(narrow_.begin() + static_cast<std::ptrdiff_t>(left),
                  narrow_.begin() + static_cast<std::ptrdiff_t>(right) + 1, true);
    }
}

template <typename Use>
void DeviationGrid::eachGainDb(const std::vector<PeakingFilter>& filters, Use use) const
{
    const std::vector<SquaredMagnitude> all = sections(filters, sampleRate_);
    for (std::size_t k = 0; k < phi_.size(); ++k) {
        // One logarithm for all the filters: their powers multiply.
        double power = 1;
        for (const SquaredMagnitude& section : all)
            power *= section.at(phi_[k]);
        use(k, 10 * std::log10(power));
    }
}

void DeviationGrid::correctionDb(const std::vector<PeakingFilter>& filters, std::vector<double>& gainDb) const
{
    gainDb.resize(phi_.size());
    eachGainDb(filters, [&](std::size_t k, double gain) { gainDb[k] = gain; });
}

double DeviationGrid::rmsDb(const std::vector<PeakingFilter>& filters) const
{
    double sum = 0;
    std::size_t counted = 0;
    eachGainDb(filters, [&](std::size_t k, double gain) {
        if (narrow_[k])
            return;
        sum += (deviation_[k] + gain) * (deviation_[k] + gain);
        ++counted;
    });
    return counted > 0 ? std::sqrt(sum / static_cast<double>(counted)) : 0.0;
}

std::vector<double> DeviationGrid::narrowDipFrequencies() const
{
    std::vector<double> deepest;
    for (std::size_t k = 0; k < narrow_.size(); ++k) {
        if (!narrow_[k])
            continue;
        std::size_t lowest = k;
        for (; k < narrow_.size() && narrow_[k]; ++k)
            if (deviation_[k] < deviation_[lowest])
                lowest = k;
        deepest.push_back(frequencies_[lowest]);
    }
    return deepest;
}
