#pragma once

#include <QString>
#include <QVariant>

// Whether the app reduces motion: the setting stored under `settingsKey`,
// unless the environment variable `environmentVariable` says otherwise
// (1/true/yes/on or 0/false/no/off; anything else is ignored).
namespace VornMotionPreference {

inline constexpr const char* settingsKey = "reduceMotion";
inline constexpr const char* environmentVariable = "VORN_REDUCE_MOTION";

bool reduceMotion(const QVariant& stored, const QString& environment);

} // namespace VornMotionPreference
