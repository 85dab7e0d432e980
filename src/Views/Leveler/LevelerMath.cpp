#include "Views/Leveler/LevelerMath.h"

#include "Services/Motion/MotionMath.h"

#include <array>
#include <charconv>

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
    QString figure = oneDecimal(value);
    if (figure == QStringLiteral("-0.0")) // what rounds to zero reads +0.0°
        figure.remove(0, 1);
    return (figure.startsWith(u'-') ? QString() : QStringLiteral("+")) + figure + QStringLiteral("°");
}

} // namespace LevelerMath
