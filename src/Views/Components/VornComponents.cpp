#include "Views/Components/VornComponents.h"

#include "Views/Components/GlobalLiquidGlassState.h"
#include "Views/Components/MotionPreference.h"
#include "Views/Components/VornFonts.h"
#include "Views/Components/VornTheme.h"

#include <QQmlEngine>

void registerVornComponents(Haptics& haptics, Scheduler& scheduler, MotionPreference& motion)
{
    VornFonts::load();

    constexpr const char* uri = "VornStudio.Theme";
    qmlRegisterSingletonType<VornTheme>(
        uri, 1, 0, "VornTheme", [&haptics, &motion](QQmlEngine*, QJSEngine*) -> QObject* {
            auto* theme = new VornTheme(haptics, motion.reduceMotion());
            QObject::connect(&motion, &MotionPreference::reduceMotionChanged, theme,
                             [theme, &motion] { theme->setReduceMotion(motion.reduceMotion()); });
            return theme;
        });
    qmlRegisterSingletonType<GlobalLiquidGlassState>(
        uri, 1, 0, "GlobalLiquidGlassState",
        [&scheduler](QQmlEngine*, QJSEngine*) -> QObject* { return new GlobalLiquidGlassState(scheduler); });
}
