#pragma once

#include "Services/Monitors/Monitor.h"

#include <QString>
#include <QVariantList>

#include <array>
#include <optional>

// The texts of matching the monitors' levels: each monitor's last reading (C
// weighted, Slow), how far it is from a chosen reference level, and which one
// to turn down. Figures as the sound level card writes them. Pure functions.
namespace MonitorLevelText {

// The reference levels in dB SPL that a monitor may be set to (79 dB for a
// small room, 82, 83 and 85 dB as the film and broadcast rooms use); 0 is
// none.
inline constexpr std::array<int, 4> referenceLevels = {79, 82, 83, 85};
// Two readings this close (in dB, rounded to a tenth) are the same.
inline constexpr double sameLevelDb = 0.1;

bool isReferenceLevel(int level);
// {value, label} each: 0 "Ninguna", then the reference levels.
QVariantList referenceOptions();

// "Izquierdo: 78.6 dB SPL (C)", with ", −0.4 dB de 79" when a reference is
// chosen; "Izquierdo: -21.4 dBFS (C)" without an offset, where a reference
// in dB SPL means nothing; "Izquierdo: —" before its first reading.
QString reading(Monitor monitor, std::optional<double> dbfs, std::optional<double> offsetDb, int reference);

// Which monitor to turn down and by how much: "Diferencia: baja el derecho
// 1.5 dB", "Diferencia: iguales (±0.1 dB)"; until both are measured, or
// while one reads silence, what is missing.
QString difference(std::optional<double> leftDbfs, std::optional<double> rightDbfs);

// Why a chosen reference is not shown: the microphone has no offset. Empty
// otherwise.
QString referenceNote(int reference, bool hasOffset);

// What plays and for how long at most, or what to do.
QString status(std::optional<Monitor> playing, int seconds);

} // namespace MonitorLevelText
