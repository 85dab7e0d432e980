#pragma once

#include <QColor>
#include <QString>

// What a status pill shows: its text, its tint and whether it pulses.
struct StatusPillLook {
    QString text;
    QColor tint;
    bool pulsing;
    bool operator==(const StatusPillLook&) const = default;
};
