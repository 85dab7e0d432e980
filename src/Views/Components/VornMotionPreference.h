#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// Whether the app reduces motion: the environment variable
// `environmentVariable` (1/true/yes/on or 0/false/no/off; anything else is
// ignored), else the app's own setting stored under `settingsKey` (a boolean,
// or a switch written by hand as text), else the desktop's animation switch
// (animations off reduce motion), else not.
namespace VornMotionPreference {

inline constexpr const char* settingsKey = "reduceMotion";
inline constexpr const char* environmentVariable = "VORN_REDUCE_MOTION";

bool reduceMotion(const QVariant& stored, const QString& environment,
                  std::optional<bool> desktopAnimations = std::nullopt);

} // namespace VornMotionPreference
