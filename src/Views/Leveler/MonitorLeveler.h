#pragma once

#include "Views/Components/ActionButtonLook.h"
#include "Views/Components/StatusPillLook.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The leveler screen's decisions, free of any view: its two tools, the
// header's pill, the speaker choices, the lock button's look and the target
// button's value.
namespace MonitorLevelerView {

enum class Tool { gyro, angle };

inline constexpr std::array<Tool, 2> allTools{Tool::gyro, Tool::angle};

// "3D GYRO" and "AJUSTE DE ÁNGULO": the raw value, which is also the label.
QString rawValue(Tool tool);
// Exactly one of the two raw values, or nothing.
std::optional<Tool> toolFromRawValue(const QString& text);
// "-vornTool": `angle` when its value, lower-cased, contains "angle",
// "angulo" or "ángulo" anywhere; `gyro` otherwise and without the option.
Tool initialTool(const QStringList& arguments);
Tool otherTool(Tool tool);
// The header's pill: "MAC EN VIVO" while a studio server is connected,
// "OFFLINE" otherwise.
StatusPillLook statusLook(bool isConnected);
// The hint under the tool.
QString hint(Tool tool);

// What stands in for the tool when nothing moves the readings: no motion at
// all, or a sensor that has gone without readings; nothing while it reads.
struct MotionNotice {
    QString title;
    QString hint;
};
std::optional<MotionNotice> motionNotice(bool hasMotion, bool hasReadings);

struct SpeakerChoice {
    const char* value;
    const char* label;
};
inline constexpr std::array<SpeakerChoice, 2> speakerChoices{{
    {"left", "MONITOR IZQUIERDO (L)"},
    {"right", "MONITOR DERECHO (R)"},
}};

ActionButtonLook lockLook(bool isLocked);

// The toe-in target the target button stores: the roll's magnitude, at most 45.
double targetFromRoll(double smoothedRoll);

} // namespace MonitorLevelerView
