#include "Views/Leveler/LevelerMath.h"

#include "Services/Motion/MotionMath.h"

#include <array>
#include <charconv>
#include <cmath>

namespace LevelerMath {

double signedTarget(double targetToeIn, const QString& speaker)
{
    return MotionMath::signedToeInTarget(speaker == QLatin1String("left"), targetToeIn);
}

QString oneDecimal(double value)
{
    // Wide enough for any double in fixed notation with one decimal.
    std::array<char, 320> text{};
    const auto end = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, 1).ptr;
    return QString::fromLatin1(text.data(), end - text.data());
}

QString signedDegrees(double value)
{
    return (std::signbit(value) ? QString() : QStringLiteral("+")) + oneDecimal(value) + QStringLiteral("°");
}

} // namespace LevelerMath
