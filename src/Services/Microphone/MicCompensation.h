#pragma once

#include "Services/Meters/BandLayout.h"

#include <QString>
#include <QStringList>

#include <span>

// Microphone profiles and the per-band correction, in dB, added to what the
// audio service measures. Of the built-in profiles only the phone's built-in
// microphone has a real curve; the others are flat. Imported calibration
// files (CalibrationStore) add profiles of their own, each with its curve.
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

// A profile beyond the built-in ones: an imported calibration's name and its
// curve, in the same form as the built-in curves.
struct Profile {
    QString name;
    BandLayout::Levels curve;
    bool operator==(const Profile&) const = default;
};

// A name that an imported profile may not take: a built-in one, or empty.
bool isBuiltInName(const QString& profile);
// The built-in names, then the imported ones in their order.
QStringList profileNames(std::span<const Profile> imported);
// The imported profile's curve for its exact name (built-in names keep their
// own meaning), else curveFor(profile).
const BandLayout::Levels& curveFor(const QString& profile, std::span<const Profile> imported);

// What the screen says while an imported profile's stored copy cannot be
// read, `reason` saying why; nothing is corrected meanwhile.
QString unavailableStatus(const QString& profile, const QString& reason);
// The name a measurement taken meanwhile records.
QString uncorrectedName(const QString& profile);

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
