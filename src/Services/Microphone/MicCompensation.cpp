/*
 * Supplies the built-in profiles' names and curves, maps a profile name to its curve among
 * built-in and imported ones, and builds the Spanish texts for an unusable profile. It also
 * applies a curve to live bands with a floor, then smooths them. Curves are returned by reference
 * to function-local statics, so callers may keep the references.
 */
#include "Services/Microphone/MicCompensation.h"

#include <algorithm>

namespace MicCompensation {

QStringList profileNames()
{
    // This is the order the screen offers them in, with builtInProfile first.
    return {builtInProfile, QStringLiteral("miniDSP UMIK-1 (USB)"), QStringLiteral("Dayton EMM-6"),
            QStringLiteral("Lineal Plano")};
}

const BandLayout::Levels& iphoneMemsCompensation()
{
    // Built once on first call and kept for the program's life.
    static const BandLayout::Levels curve{
        3.5f,  3.0f,  2.5f,  2.0f,  1.8f,  1.5f,  1.2f,  1.0f,  // 21.1 … 44.9 Hz
        0.8f,  0.5f,  0.2f,  0.0f,  -0.2f, -0.5f, -0.8f, -1.0f, // 50.1 … 106.6 Hz
        -1.2f, -1.5f, -2.0f, -2.5f, -2.8f, -3.0f, -2.8f, -2.5f, // 118.7 … 252.7 Hz
        -2.2f, -2.0f, -1.5f, -1.0f, -0.5f, 0.0f,  0.5f,  1.0f,  // 281.5 … 599.2 Hz
        1.5f,  2.0f,  2.5f,  3.0f,  3.5f,  4.0f,  4.5f,  5.0f,  // 667.5 … 1421.0 Hz
        5.5f,  6.0f,  6.5f,  7.0f,  7.5f,  8.0f,  8.5f,  9.0f,  // 1583.0 … 3369.7 Hz
        9.5f,  10.0f, 10.5f, 11.0f, 11.5f, 12.0f, 12.5f, 13.0f, // 3753.8 … 7990.8 Hz
        13.5f, 14.0f, 14.5f, 15.0f, 15.5f, 16.0f, 16.5f, 17.0f, // 8901.6 … 18949.3 Hz
    };
    return curve;
}

const BandLayout::Levels& flatCompensation()
{
    static const BandLayout::Levels curve = BandLayout::filled(0.0f);
    return curve;
}

// The empty name also gets the built-in curve.
bool usesBuiltInCurve(const QString& profile) { return profile == builtInProfile || profile.isEmpty(); }

const BandLayout::Levels& curveFor(const QString& profile)
{
    return usesBuiltInCurve(profile) ? iphoneMemsCompensation() : flatCompensation();
}

// Rebuilds the name list on each call; empty counts as built-in.
bool isBuiltInName(const QString& profile) { return profile.isEmpty() || profileNames().contains(profile); }

QStringList profileNames(std::span<const Profile> imported)
{
    QStringList names = profileNames();
    for (const Profile& profile : imported)
        names.append(profile.name);
    return names;
}

const BandLayout::Levels& curveFor(const QString& profile, std::span<const Profile> imported)
{
    // Built-in names skip the imported search, so an imported "Lineal Plano" still gets flat.
    if (!isBuiltInName(profile)) {
        const auto found = std::find_if(imported.begin(), imported.end(), [&](const Profile& candidate) {
            return candidate.name == profile;
        });
        if (found != imported.end())
            return found->curve;
    }
    // Any unknown non-empty name, such as an unreadable calibration, gets the flat curve here.
    return curveFor(profile);
}

QString unavailableStatus(const QString& profile, const QString& reason)
{
    return QStringLiteral("«%1» no disponible: %2. Se mide sin corrección de micrófono.").arg(profile, reason);
}

QString uncorrectedName(const QString& profile)
{
    return QStringLiteral("%1 (no disponible, sin corrección)").arg(profile);
}

BandLayout::Levels compensate(const BandLayout::Levels& bands, std::span<const float> curve)
{
    BandLayout::Levels out;
    // Example: a band at -85 with -10 correction gives -95, which is floored at -90. Bands past
    // the curve's end get no correction.
    for (int i = 0; i < BandLayout::bandCount; ++i)
        out[i] = std::max(bands[i] + valueAt(curve, i), -90.0f);
    return out;
}

void smoothInto(BandLayout::Levels& smoothed, const BandLayout::Levels& compensated)
{
    // Example: smoothed 0 and a new value of 8 give 2; each step closes a quarter of the gap.
    for (int i = 0; i < BandLayout::bandCount; ++i)
        smoothed[i] = 0.25f * compensated[i] + 0.75f * smoothed[i];
}

} // namespace MicCompensation
