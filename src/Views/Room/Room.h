#pragma once

#include "Views/Components/ActionButtonLook.h"
#include "Views/Components/StatusPillLook.h"

#include <QColor>
#include <QString>
#include <QVariantList>

// The room measurement screen's decisions: the header pill, the sweep and
// monitoring buttons, the sweep progress, the measured response's bars, the
// microphone card and the sound level card.
namespace RoomView {

StatusPillLook statusLook(bool isRecording);

QString sweepButtonTitle(bool isSweeping);
// The progress bar shows while a sweep runs, once it has begun to advance,
// and stays full over the curve a completed sweep leaves, or over why a sweep
// that ran to its end gave none (`refusal`); a stopped or failed sweep leaves
// none.
bool showsProgress(bool isSweeping, double sweepProgress, bool hasCurve, const QString& refusal);
// "Barrido en curso: N%" while sweeping, N the progress in whole percent,
// truncated; after, the refusal of a sweep that measured nothing, else
// "Barrido completado".
QString progressText(bool isSweeping, double sweepProgress, const QString& refusal);

inline constexpr double responseChartHeight = 120;
// (db + 20) × 3 in single precision, between 2 and 120 points.
double responseBarHeight(double db);
// success from 0 dB up, accent below.
QColor responseBarColour(double db);

ActionButtonLook monitoringLook(bool isRecording);

enum class MonitoringAction { stop, startDemo, startLive };
// A tap on the monitoring button: stop what runs; otherwise the demo
// spectrum when launched with "-demo", else the microphone.
MonitoringAction monitoringAction(bool isRecording, bool isDemo);

// Only an imported calibration whose copy is stored and readable can be
// removed; the built-in profiles stay.
bool canRemoveProfile(const QString& profile, bool isStored);

// The weightings of the sound level, {value, label} each: A, C, Z.
QVariantList weightingOptions();
// What the response card draws, {value, label} each: "bars" the 64 bands, "fine" the fine curve.
QVariantList responseChartOptions();
// What a sweep plays through, {value, label} each: "both" "Ambos", "left" "Izquierdo", "right" "Derecho".
QVariantList monitorOptions();
// The fine curve's smoothings, {value, label} each: 3, 6 and 12 for "1/3 oct" … "1/12 oct".
QVariantList fineSmoothingOptions();
// The reading's text, or "—" before the first reading.
QString soundLevelFigure(bool hasReading, const QString& reading);
// "Leq 70.1 dB SPL (A)", or "Leq —".
QString leqFigure(bool hasReading, const QString& reading);

// A calibrator run needs the microphone monitored, with no sweep, and runs once at a time.
bool canMeasureOffset(bool isRecording, bool isSweeping, bool isMeasuringOffset);
QString offsetRunTitle(bool isMeasuringOffset);

} // namespace RoomView
