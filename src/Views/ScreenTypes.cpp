#include "ScreenTypes.h"

#include "AngleAdjustModel.h"
#include "GyroReticleDrawing.h"
#include "GyroReticleModel.h"
#include "MonitorLevelerModel.h"

#include <QQmlEngine>

void registerScreenTypes()
{
    constexpr const char* uri = "VornStudio.Screens";
    qmlRegisterType<GyroReticleModel>(uri, 1, 0, "GyroReticleModel");
    qmlRegisterType<GyroReticleDrawing>(uri, 1, 0, "GyroReticleDrawing");
    qmlRegisterType<AngleAdjustModel>(uri, 1, 0, "AngleAdjustModel");
    qmlRegisterUncreatableType<MonitorLevelerModel>(uri, 1, 0, "MonitorLevelerModel",
                                                    QStringLiteral("made by the shell for each leveler screen"));
}
