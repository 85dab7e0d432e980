// Measurement-microphone calibration files, any bytes: either a refusal with
// its own message, or at least two rows within the limits, in increasing
// frequency, that read back the same when written out again, and a finite
// band correction within the file's own deviations.

#include "FuzzCheck.h"
#include "Services/Microphone/CalibrationFile.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace CalibrationFile;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const Result result = parse(bytes, QStringLiteral("/calibraciones/fuzz.txt"));

    if (const auto* error = std::get_if<Error>(&result)) {
        FUZZ_CHECK(!error->message.isEmpty());
        FUZZ_CHECK(error->message == messageFor(error->problem, error->line));
        FUZZ_CHECK(error->line >= 0 && error->line <= bytes.count('\n') + bytes.count('\r') + 1);
        return 0;
    }

    const auto& calibration = std::get<Calibration>(result);
    FUZZ_CHECK(bytes.size() <= maxFileSize);
    FUZZ_CHECK(calibration.name.startsWith(QStringLiteral("fuzz")));
    FUZZ_CHECK(calibration.points.size() >= 2);
    double lowest = largestDeviation, highest = -largestDeviation;
    for (std::size_t i = 0; i < calibration.points.size(); ++i) {
        const Point& point = calibration.points[i];
        FUZZ_CHECK(point.frequency >= lowestFrequency && point.frequency <= highestFrequency);
        FUZZ_CHECK(std::isfinite(point.deviation) && std::abs(point.deviation) <= largestDeviation);
        FUZZ_CHECK(i == 0 || point.frequency > calibration.points[i - 1].frequency);
        lowest = std::min(lowest, point.deviation);
        highest = std::max(highest, point.deviation);
    }
    if (calibration.sensitivity)
        FUZZ_CHECK(std::isfinite(calibration.sensitivity->value));

    QByteArray rewritten;
    for (const Point& point : calibration.points)
        rewritten += QByteArray::number(point.frequency, 'g', 17) + '\t' +
                     QByteArray::number(point.deviation, 'g', 17) + '\n';
    const Result again = parse(rewritten, QStringLiteral("fuzz.txt"));
    FUZZ_CHECK(std::holds_alternative<Calibration>(again));
    FUZZ_CHECK(std::get<Calibration>(again).points == calibration.points);

    // A mean of deviations between the lowest and the highest, negated; a
    // little slack for the interpolation's rounding.
    for (const float correction : bandCorrection(calibration.points)) {
        FUZZ_CHECK(std::isfinite(correction));
        FUZZ_CHECK(correction >= -highest - 1e-3 && correction <= -lowest + 1e-3);
    }
    return 0;
}
