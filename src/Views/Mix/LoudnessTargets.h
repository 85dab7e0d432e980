#pragma once

#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

// The delivery targets the loudness card judges against: a preset or the
// user's own integrated target and true-peak ceiling, each with the windows
// its figures must fall in, and how the choice is kept in the settings.
namespace LoudnessTargets {

// Both ends included.
struct Window {
    double min;
    double max;
    bool contains(double value) const { return min <= value && value <= max; }
};

struct Target {
    QString key;
    QString label;
    double integrated;       // LUFS: the line the history draws
    Window integratedWindow; // the target and its tolerance
    Window momentaryWindow;  // the momentary and short-term loudness
    double truePeakCeiling;  // dBTP: a true peak is judged against it alone
};

// The presets in the order offered; the first is the default. The user's
// own target ("Personalizado") follows them, see custom().
const std::vector<Target>& presets();
inline constexpr char customKey[] = "custom";
inline constexpr char customLabel[] = "Personalizado";
// The user's own target: ±1 LU around `integrated`, loud passages up to 5 LU
// above it, and the ceiling as typed.
Target custom(double integrated, double truePeakCeiling);

// The target a stored key names, the user's figures for "custom"; the default
// for anything else.
Target targetForKey(const QVariant& key, double customIntegrated, double customCeiling);

inline constexpr char settingsKey[] = "mixLoudnessTarget";
inline constexpr char customIntegratedKey[] = "mixLoudnessCustomIntegrated";
inline constexpr char customCeilingKey[] = "mixLoudnessCustomCeiling";
// What the user's own target starts as: the default preset's figures.
inline constexpr double defaultCustomIntegrated = -14.0;
inline constexpr double defaultCustomCeiling = -1.0;

// The figures a user may type: an integrated target from -40 to -5 LUFS and
// a ceiling from -10 to 0 dBTP.
inline constexpr Window integratedRange{-40.0, -5.0};
inline constexpr Window ceilingRange{-10.0, 0.0};
// A typed level: a decimal comma or point, a leading minus or U+2212; none
// for anything else or a figure outside `allowed`.
std::optional<double> parseLevel(const QString& text, Window allowed);
// A stored figure inside `allowed`, else `fallback`.
double storedLevel(const QVariant& stored, Window allowed, double fallback);

} // namespace LoudnessTargets
