#pragma once

#include <QString>

// Shared by both leveler tools.
namespace LevelerMath {

// The toe-in target with the speaker's sign: +target for exactly "left",
// −target for every other speaker text.
double signedTarget(double targetToeIn, const QString& speaker);

// "%.1f" whatever the locale: one decimal after a point, rounded as printf
// rounds (exact halves to even: 1.25 gives "1.2"); a small negative value
// keeps its minus ("-0.0").
QString oneDecimal(double value);

// "%+.1f°": explicit sign, one decimal, degree sign ("-0.0°" for -0.04).
QString signedDegrees(double value);

} // namespace LevelerMath
