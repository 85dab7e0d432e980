#pragma once

#include "Services/Correction/PeakingFilter.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// A correction's filters written for the programs that apply it.
namespace CorrectionExport {

// The common parametric text form that equalizers read (Equalizer APO, and
// the tools that write for it), one filter a line:
//   Preamp: -3.1 dB
//   Filter 1: ON PK Fc 63 Hz Gain -7.5 dB Q 4.20
// The preamp line comes first when the filters together boost anywhere from
// 20 Hz to 20 kHz: it lowers everything by that much, so nothing clips.
QByteArray parametricText(const std::vector<PeakingFilter>& filters, double sampleRate);

// The largest boost of the filters together over 20 Hz–20 kHz, in dB (0 when none).
double largestBoostDb(const std::vector<PeakingFilter>& filters, double sampleRate);

// A PipeWire drop-in that applies the correction to everything played on
// Linux desktops with PipeWire (Debian 12's 0.3.65 and later). The user puts
// it in ~/.config/pipewire/pipewire.conf.d/ under pipeWireFileName and
// restarts PipeWire (systemctl --user restart pipewire). It loads
// libpipewire-module-filter-chain with the filters as builtin bq_peaking
// biquads in series, after the same preamp as the text form, on both
// channels (FL FR). That makes a new output, "Corrección VORN Studio", whose
// sink node is named pipeWireSinkName; what is played to it comes out,
// corrected, on the default output. With no filters it passes sound through
// unchanged.
//
// Nothing, with `error` set to a sentence for the user, when a filter would
// not be applied as written: PipeWire's biquads silently turn a centre outside
// 0 Hz–Nyquist into no filter and a Q of 0 into a flat gain.
std::optional<QByteArray> pipeWireFilterChain(const std::vector<PeakingFilter>& filters, double sampleRate,
                                              QString* error);

inline constexpr char pipeWireFileName[] = "vorn-correction.conf";
inline constexpr char pipeWireSinkName[] = "vorn_correction";

} // namespace CorrectionExport
