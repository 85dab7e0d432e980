#pragma once

#include "Services/Meters/FrequencyWeighting.h"
#include "Services/Meters/SoundLevelOffset.h"

#include <QString>

#include <optional>

// The sound level meter's texts for the room screen, as the loudness readouts
// write their figures: one decimal with a point, and "−∞" (U+2212 U+221E) for
// silence.
namespace SoundLevelText {

// "A", "C" or "Z".
QString weightingName(FrequencyWeighting weighting);

// One decimal, or "−∞".
QString decibels(double value);

// "72.4 dB SPL (A)" with a calibration offset, "-31.2 dBFS (A)" without.
QString level(double dbfs, FrequencyWeighting weighting, std::optional<double> offsetDb);

// What a level without an offset means; empty once there is one.
QString offsetNote(std::optional<double> offsetDb);

// Why a calibrator run was refused; empty when it was accepted.
QString runProblem(const SoundLevelOffset::CalibratorRun& run);

} // namespace SoundLevelText
