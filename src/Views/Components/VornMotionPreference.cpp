#include "Views/Components/VornMotionPreference.h"

#include <optional>

namespace {

std::optional<bool> parseSwitch(const QString& text)
{
    const QString value = text.trimmed().toLower();
    for (const char* on : {"1", "true", "yes", "on"})
        if (value == QLatin1String(on))
            return true;
    for (const char* off : {"0", "false", "no", "off"})
        if (value == QLatin1String(off))
            return false;
    return std::nullopt;
}

} // namespace

namespace VornMotionPreference {

bool reduceMotion(const QVariant& stored, const QString& environment, std::optional<bool> desktopAnimations)
{
    if (const std::optional<bool> overridden = parseSwitch(environment))
        return *overridden;
    if (stored.typeId() == QMetaType::Bool)
        return stored.toBool();
    // A setting written by hand as a text or a number.
    if (const std::optional<bool> chosen = parseSwitch(stored.toString()))
        return *chosen;
    return desktopAnimations.has_value() && !*desktopAnimations;
}

} // namespace VornMotionPreference
