#include "ScreenTypes.h"

#include "AcousticSweepModel.h"
#include "AngleAdjustModel.h"
#include "BandMaskingChart.h"
#include "CorrelationBarChart.h"
#include "DonationModel.h"
#include "GyroReticleDrawing.h"
#include "GyroReticleModel.h"
#include "LissajousChart.h"
#include "MacSyncModel.h"
#include "MixAssistantModel.h"
#include "MonitorLevelerModel.h"
#include "ResponseBarsChart.h"
#include "SpectrumBarsChart.h"

#include <QQmlEngine>

void registerScreenTypes()
{
    constexpr const char* uri = "VornStudio.Screens";
    qmlRegisterType<GyroReticleModel>(uri, 1, 0, "GyroReticleModel");
    qmlRegisterType<GyroReticleDrawing>(uri, 1, 0, "GyroReticleDrawing");
    qmlRegisterType<AngleAdjustModel>(uri, 1, 0, "AngleAdjustModel");
    qmlRegisterType<SpectrumBarsChart>(uri, 1, 0, "SpectrumBarsChart");
    qmlRegisterType<BandMaskingChart>(uri, 1, 0, "BandMaskingChart");
    qmlRegisterType<LissajousChart>(uri, 1, 0, "LissajousChart");
    qmlRegisterType<CorrelationBarChart>(uri, 1, 0, "CorrelationBarChart");
    qmlRegisterType<ResponseBarsChart>(uri, 1, 0, "ResponseBarsChart");
    const QString madeByShell = QStringLiteral("made by the shell for each screen");
    qmlRegisterUncreatableType<MonitorLevelerModel>(uri, 1, 0, "MonitorLevelerModel", madeByShell);
    qmlRegisterUncreatableType<AcousticSweepModel>(uri, 1, 0, "AcousticSweepModel", madeByShell);
    qmlRegisterUncreatableType<MixAssistantModel>(uri, 1, 0, "MixAssistantModel", madeByShell);
    qmlRegisterUncreatableType<MacSyncModel>(uri, 1, 0, "MacSyncModel", madeByShell);
    qmlRegisterUncreatableType<DonationModel>(uri, 1, 0, "DonationModel", madeByShell);
}
