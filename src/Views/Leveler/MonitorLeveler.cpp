#include "Views/Leveler/MonitorLeveler.h"

#include "Views/Components/VornTheme.h"
#include "Views/LaunchOptions.h"

#include <algorithm>
#include <cmath>

namespace MonitorLevelerView {

QString rawValue(Tool tool)
{
    return tool == Tool::angle ? QStringLiteral("AJUSTE DE ÁNGULO") : QStringLiteral("3D GYRO");
}

std::optional<Tool> toolFromRawValue(const QString& text)
{
    for (Tool tool : allTools)
        if (text == rawValue(tool))
            return tool;
    return std::nullopt;
}

Tool initialTool(const QStringList& arguments)
{
    const std::optional<QString> value = LaunchOptions(arguments).value(QStringLiteral("-vornTool"));
    if (!value)
        return Tool::gyro;
    const QString name = value->toLower();
    for (const char* word : {"angle", "angulo", "ángulo"})
        if (name.contains(QString::fromUtf8(word)))
            return Tool::angle;
    return Tool::gyro;
}

Tool otherTool(Tool tool) { return tool == Tool::gyro ? Tool::angle : Tool::gyro; }

StatusPillLook statusLook(bool isConnected)
{
    if (isConnected)
        return {QStringLiteral("MAC EN VIVO"), VornTheme::success(), true};
    return {QStringLiteral("OFFLINE"), VornTheme::warning(), false};
}

QString hint(Tool tool)
{
    return tool == Tool::angle
               ? QStringLiteral(
                     "Ajusta el objetivo y gira el monitor hasta que el error quede dentro de la zona central.")
               : QStringLiteral(
                     "Apoya el iPhone sobre el monitor y gira hasta que la burbuja quede dentro del anillo.");
}

std::optional<MotionNotice> motionNotice(bool hasMotion, bool hasReadings)
{
    if (!hasMotion)
        return MotionNotice{
            QStringLiteral("Sin sensor de movimiento"),
            QStringLiteral("Este equipo no tiene un sensor de movimiento que la app pueda leer. Para probar el "
                           "nivelador, ábrela con VORN_MOTION_REPLAY=ARCHIVO: un archivo de muestras «pitch roll yaw» "
                           "en radianes, una línea cada 1/60 s.")};
    if (!hasReadings)
        return MotionNotice{QStringLiteral("Sensor de movimiento sin lecturas"),
                            QStringLiteral("El sensor no da lecturas válidas desde hace más de un segundo. Los "
                                           "ángulos vuelven en cuanto responda.")};
    return std::nullopt;
}

ActionButtonLook lockLook(bool isLocked)
{
    if (isLocked)
        return {QStringLiteral("DESBLOQUEAR"), QStringLiteral("lock.fill"), VornButtonKind::Secondary};
    return {QStringLiteral("BLOQUEAR"), QStringLiteral("lock.open.fill"), VornButtonKind::Primary};
}

double targetFromRoll(double smoothedRoll) { return std::min(std::abs(smoothedRoll), 45.0); }

} // namespace MonitorLevelerView
