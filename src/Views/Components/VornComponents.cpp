#include "VornComponents.h"

#include "GlobalLiquidGlassState.h"
#include "LiquidGlassBand.h"
#include "LiquidGlassSurface.h"
#include "VornButtonKind.h"
#include "VornFonts.h"
#include "VornPanel.h"
#include "VornTheme.h"

#include <QQmlEngine>

void registerVornComponents(Haptics& haptics, Scheduler& scheduler)
{
    VornFonts::load();

    constexpr const char* uri = "VornStudio.Theme";
    qmlRegisterSingletonType<VornTheme>(uri, 1, 0, "VornTheme", [&haptics](QQmlEngine*, QJSEngine*) -> QObject* {
        return new VornTheme(haptics);
    });
    qmlRegisterSingletonType<GlobalLiquidGlassState>(
        uri, 1, 0, "GlobalLiquidGlassState",
        [&scheduler](QQmlEngine*, QJSEngine*) -> QObject* { return new GlobalLiquidGlassState(scheduler); });
    qmlRegisterUncreatableMetaObject(VornButtonKind::staticMetaObject, uri, 1, 0, "VornButtonKind",
                                     QStringLiteral("VornButtonKind only holds the button kinds"));
    qmlRegisterType<VornPanel>(uri, 1, 0, "VornPanel");
    qmlRegisterType<LiquidGlassSurface>(uri, 1, 0, "LiquidGlassSurface");
    qmlRegisterType<LiquidGlassBand>(uri, 1, 0, "LiquidGlassBand");
}
