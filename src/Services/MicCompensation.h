#pragma once

#include "BandLayout.h"

#include <QString>
#include <QStringList>

#include <span>

// Microphone profiles and the per-band correction, in dB, added to what the
// audio service measures. Only the phone's built-in microphone has a real
// curve; every other profile is flat.
namespace MicCompensation {

inline const QString builtInProfile = QStringLiteral("iPhone Mic (Auto MEMS)");

// The names the room screen offers, in order.
QStringList profileNames();

// The built-in microphone's curve, one value per band.
const BandLayout::Levels& iphoneMemsCompensation();
// 64 zeros, shared by every other profile.
const BandLayout::Levels& flatCompensation();

// The built-in curve for the built-in profile name or the empty name (exact,
// case-sensitive comparison), the flat curve for anything else.
bool usesBuiltInCurve(const QString& profile);
const BandLayout::Levels& curveFor(const QString& profile);

// Value i of a curve, 0 past its end.
inline float valueAt(std::span<const float> curve, int i)
{
    return i < static_cast<int>(curve.size()) ? curve[i] : 0.0f;
}

// Live bands: band + correction, never below the -90 floor.
BandLayout::Levels compensate(const BandLayout::Levels& bands, std::span<const float> curve);

// One-pole smoothing in place: the new value weighs 0.25.
void smoothInto(BandLayout::Levels& smoothed, const BandLayout::Levels& compensated);

} // namespace MicCompensation
