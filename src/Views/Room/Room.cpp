#include "Views/Room/Room.h"

#include "Services/Microphone/MicCompensation.h"
#include "Services/Monitors/Monitor.h"
#include "Views/Components/VornTheme.h"

#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace RoomView {

StatusPillLook statusLook(bool isRecording)
{
    if (isRecording)
        return {QStringLiteral("MIDIENDO"), VornTheme::success(), true};
    return {QStringLiteral("EN ESPERA"), VornTheme::warning(), false};
}

QString sweepButtonTitle(bool isSweeping)
{
    return isSweeping ? QStringLiteral("BARRIDO EN CURSO…") : QStringLiteral("INICIAR BARRIDO 20 Hz–20 kHz");
}

bool showsProgress(bool isSweeping, double sweepProgress, bool hasCurve, const QString& refusal)
{
    return isSweeping ? sweepProgress > 0 : hasCurve || !refusal.isEmpty();
}

QString progressText(bool isSweeping, double sweepProgress, const QString& refusal)
{
    if (!isSweeping)
        return refusal.isEmpty() ? QStringLiteral("Barrido completado") : refusal;
    const double percent = std::trunc(sweepProgress * 100);
    const long long whole = std::isfinite(percent) ? static_cast<long long>(percent) : 0;
    return QStringLiteral("Barrido en curso: %1%").arg(whole);
}

double responseBarHeight(double db)
{
    const float height = (static_cast<float>(db) + 20.0f) * 3.0f;
    if (std::isnan(height) || height >= responseChartHeight)
        return responseChartHeight;
    return std::max(static_cast<double>(height), 2.0);
}

QColor responseBarColour(double db) { return db >= 0 ? VornTheme::success() : VornTheme::accent(); }

ActionButtonLook monitoringLook(bool isRecording)
{
    if (isRecording)
        return {QStringLiteral("DETENER MONITOREO"), QStringLiteral("stop.fill"), VornButtonKind::Secondary};
    return {QStringLiteral("INICIAR MONITOREO MICRO"), QStringLiteral("play.fill"), VornButtonKind::Primary};
}

MonitoringAction monitoringAction(bool isRecording, bool isDemo)
{
    if (isRecording)
        return MonitoringAction::stop;
    return isDemo ? MonitoringAction::startDemo : MonitoringAction::startLive;
}

bool canRemoveProfile(const QString& profile, bool isStored)
{
    return isStored && !MicCompensation::isBuiltInName(profile);
}

QVariantList weightingOptions()
{
    QVariantList options;
    for (const char* name : {"A", "C", "Z"})
        options.append(QVariantMap{{QStringLiteral("value"), name}, {QStringLiteral("label"), name}});
    return options;
}

QVariantList responseChartOptions()
{
    return {QVariantMap{{QStringLiteral("value"), QStringLiteral("bars")},
                        {QStringLiteral("label"), QStringLiteral("64 bandas")}},
            QVariantMap{{QStringLiteral("value"), QStringLiteral("fine")},
                        {QStringLiteral("label"), QStringLiteral("Curva fina")}}};
}

QVariantList monitorOptions()
{
    QVariantList options;
    for (const Monitor monitor : Monitors::all)
        options.append(QVariantMap{{QStringLiteral("value"), Monitors::key(monitor)},
                                   {QStringLiteral("label"), Monitors::name(monitor)}});
    return options;
}

namespace {

QVariantList optionsOf(std::initializer_list<std::pair<QVariant, QString>> options)
{
    QVariantList list;
    for (const auto& [value, label] : options)
        list.append(QVariantMap{{QStringLiteral("value"), value}, {QStringLiteral("label"), label}});
    return list;
}

} // namespace

QVariantList correctionTargetOptions()
{
    return optionsOf(
        {{0.0, QStringLiteral("Plana")}, {-0.5, QStringLiteral("−0.5 dB/oct")}, {-1.0, QStringLiteral("−1 dB/oct")}});
}

QVariantList correctionRangeOptions()
{
    return optionsOf({{300.0, QStringLiteral("20–300 Hz")},
                      {1000.0, QStringLiteral("20 Hz–1 kHz")},
                      {20000.0, QStringLiteral("20 Hz–20 kHz")}});
}

QVariantList correctionFilterOptions()
{
    return optionsOf(
        {{4, QStringLiteral("4 filtros")}, {8, QStringLiteral("8 filtros")}, {12, QStringLiteral("12 filtros")}});
}

QVariantList fineSmoothingOptions()
{
    QVariantList options;
    for (const int fraction : {3, 6, 12})
        options.append(QVariantMap{{QStringLiteral("value"), fraction},
                                   {QStringLiteral("label"), QStringLiteral("1/%1 oct").arg(fraction)}});
    return options;
}

QString soundLevelFigure(bool hasReading, const QString& reading) { return hasReading ? reading : QStringLiteral("—"); }

QString leqFigure(bool hasReading, const QString& reading)
{
    return QStringLiteral("Leq ") + soundLevelFigure(hasReading, reading);
}

bool canMeasureOffset(bool isRecording, bool isSweeping, bool isMeasuringOffset)
{
    return isRecording && !isSweeping && !isMeasuringOffset;
}

QString offsetRunTitle(bool isMeasuringOffset)
{
    return isMeasuringOffset ? QStringLiteral("Calibrando…") : QStringLiteral("Calibrar 94 dB");
}

} // namespace RoomView
