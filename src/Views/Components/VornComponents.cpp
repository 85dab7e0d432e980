#include "VornComponents.h"

#include "AmbientBackground.h"
#include "GlobalLiquidGlassState.h"
#include "LiquidGlassSurface.h"
#include "LiquidGlassSweep.h"
#include "VornButtonKind.h"
#include "VornFonts.h"
#include "VornPanel.h"
#include "VornRadialGlow.h"
#include "VornShadow.h"
#include "VornTheme.h"

#include <QQmlEngine>

void registerVornComponents(Haptics& haptics, Scheduler& scheduler, bool reduceMotion)
{
    VornFonts::load();

    constexpr const char* uri = "VornStudio.Theme";
    qmlRegisterSingletonType<VornTheme>(uri, 1, 0, "VornTheme",
                                        [&haptics, reduceMotion](QQmlEngine*, QJSEngine*) -> QObject* {
                                            return new VornTheme(haptics, reduceMotion);
                                        });
    qmlRegisterSingletonType<GlobalLiquidGlassState>(
        uri, 1, 0, "GlobalLiquidGlassState",
        [&scheduler](QQmlEngine*, QJSEngine*) -> QObject* { return new GlobalLiquidGlassState(scheduler); });
    qmlRegisterUncreatableMetaObject(VornButtonKind::staticMetaObject, uri, 1, 0, "VornButtonKind",
                                     QStringLiteral("VornButtonKind only holds the button kinds"));
    qmlRegisterUncreatableMetaObject(VornFonts::staticMetaObject, uri, 1, 0, "VornFonts",
                                     QStringLiteral("VornFonts only holds the font designs"));
    qmlRegisterType<VornPanel>(uri, 1, 0, "VornPanel");
    qmlRegisterType<VornShadow>(uri, 1, 0, "VornShadow");
    qmlRegisterType<VornRadialGlow>(uri, 1, 0, "VornRadialGlow");
    qmlRegisterType<AmbientBackground>(uri, 1, 0, "AmbientBackground");
    qmlRegisterType<LiquidGlassSurface>(uri, 1, 0, "LiquidGlassSurface");
    qmlRegisterType<LiquidGlassSweep>(uri, 1, 0, "LiquidGlassSweep");
}
