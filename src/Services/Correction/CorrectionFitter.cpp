#include "Services/Correction/CorrectionFitter.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace CorrectionFitter {

namespace {

// Each filter is three parameters: its frequency and Q in octaves (log2),
// and its gain in dB, so that equal steps mean alike across the range.
constexpr std::size_t perFilter = 3;
// Weight of the limits' penalties against the deviation: any excess costs as
// much as a deviation this many times larger.
constexpr double penaltyWeight = 100;
// A new filter stays if it lowers the cost (a sum of squares over the grid,
// dB²) by at least what mending 1 dB over 1/6 octave would.
constexpr double leastImprovement = toleranceDb * toleranceDb * DeviationGrid::pointsPerOctave / 6;
// Around a spot where a filter did not help, no other is tried (octaves).
constexpr double triedSpotOctaves = 1.0 / 6;
// Filters that end up smaller than this do nothing (dB).
constexpr double smallestGainDb = 0.1;

PeakingFilter filterAt(const std::vector<double>& x, std::size_t i)
{
    return {std::exp2(x[perFilter * i]), x[perFilter * i + 1], std::exp2(x[perFilter * i + 2])};
}

// Solves (a) y = b for a symmetric positive definite `a` of size n × n by
// Cholesky; none when `a` is not positive definite.
std::optional<std::vector<double>> solve(std::vector<double> a, std::vector<double> b, std::size_t n)
{
    for (std::size_t j = 0; j < n; ++j) {
        double diagonal = a[j * n + j];
        for (std::size_t k = 0; k < j; ++k)
            diagonal -= a[j * n + k] * a[j * n + k];
        if (!(diagonal > 0))
            return std::nullopt;
        a[j * n + j] = std::sqrt(diagonal);
        for (std::size_t i = j + 1; i < n; ++i) {
            double value = a[i * n + j];
            for (std::size_t k = 0; k < j; ++k)
                value -= a[i * n + k] * a[j * n + k];
            a[i * n + j] = value / a[j * n + j];
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t k = 0; k < i; ++k)
            b[i] -= a[i * n + k] * b[k];
        b[i] /= a[i * n + i];
    }
    for (std::size_t i = n; i-- > 0;) {
        for (std::size_t k = i + 1; k < n; ++k)
            b[i] -= a[k * n + i] * b[k];
        b[i] /= a[i * n + i];
    }
    return b;
}

class Fit {
public:
    explicit Fit(const DeviationGrid& grid)
        : grid_(grid)
        , lowOctave_(std::log2(grid.frequencies().front()))
        , highOctave_(std::log2(grid.frequencies().back()))
    {
    }

    std::vector<PeakingFilter> run(int maxFilters)
    {
        std::vector<double> x;
        std::vector<double> triedOctaves;
        const std::size_t wanted = static_cast<std::size_t>(maxFilters);
        // Each failed try rules out a spot of the grid, so the tries end.
        while (x.size() < perFilter * wanted) {
            const std::vector<double> correction = correctionOf(x);
            const std::optional<std::vector<double>> next = nextFilter(correction, triedOctaves);
            if (!next)
                break;
            const double before = cost(correction);
            std::vector<double> tried = x;
            tried.insert(tried.end(), next->begin(), next->end());
            refine(tried);
            if (cost(correctionOf(tried)) < before - leastImprovement)
                x = std::move(tried);
            else
                triedOctaves.push_back((*next)[0]);
        }
        std::vector<PeakingFilter> filters;
        for (std::size_t i = 0; i < x.size() / perFilter; ++i)
            if (std::abs(x[perFilter * i + 1]) >= smallestGainDb) {
                // Within the bounds exactly, whatever exp2(log2(value)) rounds to.
                PeakingFilter filter = filterAt(x, i);
                filter.frequency = std::clamp(filter.frequency, grid_.frequencies().front(),
                                              grid_.frequencies().back());
                filter.q = std::clamp(filter.q, lowestQ, filter.gainDb > 0 ? highestBoostQ : highestQ);
                filters.push_back(filter);
            }
        std::sort(filters.begin(), filters.end(),
                  [](const auto& a, const auto& b) { return a.frequency < b.frequency; });
        return filters;
    }

private:
    bool canBoost(std::size_t k) const { return !grid_.inNarrowDip()[k]; }
    double ceilingDb(std::size_t k) const { return canBoost(k) ? largestBoostDb : 0.0; }

    std::vector<PeakingFilter> filtersOf(const std::vector<double>& x) const
    {
        std::vector<PeakingFilter> filters;
        for (std::size_t i = 0; i < x.size() / perFilter; ++i)
            filters.push_back(filterAt(x, i));
        return filters;
    }

    std::vector<double> correctionOf(const std::vector<double>& x) const
    {
        std::vector<double> gainDb;
        grid_.correctionDb(filtersOf(x), gainDb);
        return gainDb;
    }

    // By how much the correction passes its limits at point k (dB, ≥ 0).
    double excessDb(std::size_t k, double correctionDb) const
    {
        return std::max(0.0, correctionDb - ceilingDb(k)) + std::max(0.0, deepestCutDb - correctionDb);
    }

    // The squared deviation left at each point outside the narrow dips, which
    // no filter may fix, plus the penalties for passing the limits anywhere.
    double cost(const std::vector<double>& correction) const
    {
        double sum = 0;
        for (std::size_t k = 0; k < correction.size(); ++k) {
            const double left = canBoost(k) ? grid_.deviationDb()[k] + correction[k] : 0.0;
            const double penalty = penaltyWeight * excessDb(k, correction[k]);
            sum += left * left + penalty * penalty;
        }
        return sum;
    }

    void clamp(std::vector<double>& x) const
    {
        for (std::size_t i = 0; i < x.size(); i += perFilter) {
            x[i] = std::clamp(x[i], lowOctave_, highOctave_);
            x[i + 1] = std::clamp(x[i + 1], deepestCutDb, largestBoostDb);
            x[i + 2] = std::clamp(x[i + 2], std::log2(lowestQ), std::log2(x[i + 1] > 0 ? highestBoostQ : highestQ));
        }
    }

    // Where the next filter goes: the point furthest from the target, a peak
    // to cut or a dip to lift outside the narrow dips, away from the spots
    // already tried; none when all lie within the tolerance.
    std::optional<std::vector<double>> nextFilter(const std::vector<double>& correction,
                                                  const std::vector<double>& triedOctaves) const
    {
        const std::vector<double>& f = grid_.frequencies();
        const std::size_t n = f.size();
        std::vector<double> left(n);
        for (std::size_t k = 0; k < n; ++k)
            left[k] = grid_.deviationDb()[k] + correction[k];
        std::optional<std::size_t> furthest;
        for (std::size_t k = 0; k < n; ++k) {
            const bool tried = std::any_of(triedOctaves.begin(), triedOctaves.end(), [&](double octave) {
                return std::abs(std::log2(f[k]) - octave) < triedSpotOctaves;
            });
            const bool fixable = left[k] > toleranceDb || (left[k] < -toleranceDb && canBoost(k));
            if (fixable && !tried && (!furthest || std::abs(left[k]) > std::abs(left[*furthest])))
                furthest = k;
        }
        if (!furthest)
            return std::nullopt;
        const std::size_t k = *furthest;
        // The width where the deviation is still more than half as far out,
        // the side cut off by the grid's end counting as wide as the other.
        const double half = left[k] / 2;
        const auto beyondHalf = [&](std::size_t j) { return std::abs(left[j]) > std::abs(half) && left[j] * half > 0; };
        std::size_t low = k, high = k;
        while (low > 0 && beyondHalf(low - 1))
            --low;
        while (high + 1 < n && beyondHalf(high + 1))
            ++high;
        const double lowSide = low > 0 ? std::log2(f[k] / f[low - 1]) : -1;
        const double highSide = high + 1 < n ? std::log2(f[high + 1] / f[k]) : -1;
        const double fallback = 1.0 / DeviationGrid::pointsPerOctave;
        const double octaves = lowSide < 0 && highSide < 0 ? std::log2(f.back() / f.front())
                               : lowSide < 0               ? 2 * highSide
                               : highSide < 0              ? 2 * lowSide
                                                           : std::max(lowSide + highSide, fallback);
        // RBJ's Q of a bandwidth in octaves between the half-gain points.
        const double q = std::exp2(octaves / 2) / (std::exp2(octaves) - 1);
        std::vector<double> x = {std::log2(f[k]), -left[k], std::log2(q)};
        clamp(x);
        return x;
    }

    // Levenberg–Marquardt over all the filters' parameters together, held
    // within their bounds, with the Jacobian by forward differences of each
    // filter's own gain.
    void refine(std::vector<double>& x) const
    {
        constexpr int iterations = 60;
        constexpr double steps[perFilter] = {1e-4, 1e-3, 1e-4};
        const std::size_t m = x.size();
        const std::size_t n = grid_.frequencies().size();
        double lambda = 1e-2;
        std::vector<double> correction = correctionOf(x);
        double current = cost(correction);
        std::vector<double> jacobian(n * m); // d correction[k] / d x[j] at k * m + j
        std::vector<double> own, moved;
        for (int iteration = 0; iteration < iterations; ++iteration) {
            for (std::size_t i = 0; i < m / perFilter; ++i) {
                grid_.correctionDb({filterAt(x, i)}, own);
                for (std::size_t p = 0; p < perFilter; ++p) {
                    std::vector<double> shifted = x;
                    const std::size_t j = perFilter * i + p;
                    shifted[j] += steps[p];
                    grid_.correctionDb({filterAt(shifted, i)}, moved);
                    for (std::size_t k = 0; k < n; ++k)
                        jacobian[k * m + j] = (moved[k] - own[k]) / steps[p];
                }
            }
            // The normal equations of the deviation's and the penalties' residuals.
            std::vector<double> normal(m * m, 0.0), gradient(m, 0.0);
            for (std::size_t k = 0; k < n; ++k) {
                const double fitWeight = canBoost(k) ? 1.0 : 0.0;
                const double over = correction[k] > ceilingDb(k) ? 1.0 : correction[k] < deepestCutDb ? -1.0 : 0.0;
                const double penaltySlope = penaltyWeight * over;
                const double weight = fitWeight * fitWeight + penaltySlope * penaltySlope;
                if (weight == 0)
                    continue;
                const double residual = fitWeight * fitWeight * (grid_.deviationDb()[k] + correction[k]) +
                                        penaltySlope * penaltyWeight * excessDb(k, correction[k]);
                const double* row = &jacobian[k * m];
                for (std::size_t a = 0; a < m; ++a) {
                    gradient[a] += residual * row[a];
                    for (std::size_t b = 0; b <= a; ++b)
                        normal[a * m + b] += weight * row[a] * row[b];
                }
            }
            for (std::size_t a = 0; a < m; ++a)
                for (std::size_t b = 0; b < a; ++b)
                    normal[b * m + a] = normal[a * m + b];
            bool improved = false;
            while (!improved && lambda < 1e8) {
                std::vector<double> damped = normal;
                std::vector<double> downhill(m);
                for (std::size_t a = 0; a < m; ++a) {
                    damped[a * m + a] += lambda * normal[a * m + a] + 1e-9;
                    downhill[a] = -gradient[a];
                }
                const std::optional<std::vector<double>> step = solve(damped, downhill, m);
                if (!step) {
                    lambda *= 10;
                    continue;
                }
                std::vector<double> trial = x;
                for (std::size_t a = 0; a < m; ++a)
                    trial[a] += (*step)[a];
                clamp(trial);
                std::vector<double> trialCorrection = correctionOf(trial);
                const double trialCost = cost(trialCorrection);
                if (trialCost < current) {
                    improved = true;
                    const bool settled = current - trialCost < 1e-6 * current;
                    x = std::move(trial);
                    correction = std::move(trialCorrection);
                    current = trialCost;
                    lambda = std::max(lambda / 3, 1e-7);
                    if (settled)
                        return;
                } else {
                    lambda *= 4;
                }
            }
            if (!improved)
                return;
        }
    }

    const DeviationGrid& grid_;
    double lowOctave_;
    double highOctave_;
};

bool valid(const Settings& settings)
{
    return settings.lowHz >= lowestHz && settings.highHz <= highestHz && settings.lowHz < settings.highHz &&
           settings.sampleRate > 2 * settings.highHz && settings.maxFilters >= 0;
}

} // namespace

Result fit(const std::vector<FineResponse::Point>& measured, const Settings& settings)
{
    Result result;
    result.lowHz = settings.lowHz;
    result.highHz = settings.highHz;
    result.predicted = measured;
    if (!valid(settings)) {
        result.outcome = Outcome::InvalidSettings;
        return result;
    }
    const bool readable = std::any_of(measured.begin(), measured.end(), [](const FineResponse::Point& point) {
        return std::isfinite(point.frequency) && point.frequency > 0 && std::isfinite(point.db);
    });
    if (!readable) {
        result.outcome = Outcome::NoMeasurement;
        return result;
    }
    const std::optional<DeviationGrid> grid =
        DeviationGrid::make(measured, settings.lowHz, settings.highHz, settings.target, settings.sampleRate);
    if (!grid) {
        result.outcome = Outcome::RangeOutsideMeasurement;
        return result;
    }
    result.lowHz = grid->frequencies().front();
    result.highHz = grid->frequencies().back();
    result.filters = Fit(*grid).run(settings.maxFilters);
    result.outcome = result.filters.empty() ? Outcome::NothingToCorrect : Outcome::Fitted;
    result.rmsBeforeDb = grid->rmsDb(std::vector<PeakingFilter>{});
    result.rmsAfterDb = grid->rmsDb(result.filters);
    result.narrowDipsHz = grid->narrowDipFrequencies();
    std::vector<double> frequencies;
    for (const FineResponse::Point& point : measured)
        frequencies.push_back(point.frequency);
    const std::vector<double> gain = correctionResponseDb(result.filters, frequencies, settings.sampleRate);
    for (std::size_t i = 0; i < measured.size(); ++i)
        result.predicted[i].db += gain[i];
    return result;
}

} // namespace CorrectionFitter
