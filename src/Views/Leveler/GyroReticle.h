#pragma once

#include <QColor>
#include <QLineF>
#include <QPointF>
#include <QString>

#include <vector>

// The bubble level's decisions: errors, the centred state, the reticle's
// size and the bubble's place, the tiles' texts.
namespace GyroReticleView {

inline constexpr double defaultSpan = 15;
inline constexpr double defaultTolerance = 1.5;
inline constexpr double areaHeight = 300;
inline constexpr double maximumSide = 300;
// The bubble parks this far out (in radii) at an error of `span` or more.
inline constexpr double bubbleReach = 0.82;

struct Reading {
    double rollError;
    double pitchError;
    bool rollOk;
    bool pitchOk;
    bool centered;
};
Reading reading(double smoothedRoll, double smoothedPitch, double targetToeIn, double targetTilt,
                const QString& speaker, double tolerance);

QColor tint(bool centered);

// The reticle's square side inside an area of this size: never above 300.
double side(double availableWidth, double availableHeight);
double radius(double side);
double toleranceRingRadius(double radius, double tolerance, double span);
// The bubble's offset from the centre: right and down for positive errors.
QPointF bubbleOffset(double rollError, double pitchError, double span, double radius);

// One of the 72 radial ticks, one every 5° clockwise from the right; every
// third is major (longer, brighter, wider).
struct Tick {
    QLineF line;
    bool major;
};
std::vector<Tick> ticks(QPointF centre, double radius);

// A metric tile's value text ("%+.1f°") and its screen reader label
// ("Δ ÁNGULO (ROLL): 1.5 grados").
QString tileValue(double error);
QString tileAccessibleName(const QString& title, double error);

} // namespace GyroReticleView
