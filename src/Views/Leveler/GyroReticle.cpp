#include "GyroReticle.h"

#include "LevelerMath.h"
#include "VornTheme.h"

#include <algorithm>
#include <cmath>

namespace GyroReticleView {

Reading reading(double smoothedRoll, double smoothedPitch, double targetToeIn, double targetTilt,
                const QString& speaker, double tolerance)
{
    Reading result{};
    result.rollError = smoothedRoll - LevelerMath::signedTarget(targetToeIn, speaker);
    result.pitchError = smoothedPitch - targetTilt;
    result.rollOk = std::abs(result.rollError) <= tolerance;
    result.pitchOk = std::abs(result.pitchError) <= tolerance;
    result.centered = result.rollOk && result.pitchOk;
    return result;
}

QColor tint(bool centered) { return centered ? VornTheme::success() : VornTheme::accent(); }

double side(double availableWidth, double availableHeight)
{
    return std::max(0.0, std::min({availableWidth, availableHeight, maximumSide}));
}

double radius(double side) { return side / 2 - 10; }

double toleranceRingRadius(double radius, double tolerance, double span) { return radius * tolerance / span; }

QPointF bubbleOffset(double rollError, double pitchError, double span, double radius)
{
    const auto travel = [&](double error) { return bubbleReach * radius * std::clamp(error / span, -1.0, 1.0); };
    return {travel(rollError), travel(pitchError)};
}

QString tileValue(double error) { return LevelerMath::signedDegrees(error); }

QString tileAccessibleName(const QString& title, double error)
{
    return title + QStringLiteral(": ") + LevelerMath::oneDecimal(error) + QStringLiteral(" grados");
}

} // namespace GyroReticleView
