#pragma once

#include "Services/Correction/PeakingFilter.h"

#include <QByteArray>

#include <vector>

// A correction's filters in the common parametric text form that equalizers
// read (Equalizer APO, and the tools that write for it), one filter a line:
//   Preamp: -3.1 dB
//   Filter 1: ON PK Fc 63 Hz Gain -7.5 dB Q 4.20
// The preamp line comes first when the filters together boost anywhere from
// 20 Hz to 20 kHz: it lowers everything by that much, so nothing clips.
namespace CorrectionExport {

QByteArray parametricText(const std::vector<PeakingFilter>& filters, double sampleRate);

// The largest boost of the filters together over 20 Hz–20 kHz, in dB (0 when none).
double largestBoostDb(const std::vector<PeakingFilter>& filters, double sampleRate);

} // namespace CorrectionExport
