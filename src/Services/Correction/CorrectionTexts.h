#pragma once

#include "Services/Correction/CorrectionFitter.h"
#include "Services/Correction/PeakingFilter.h"

#include <QString>

// The correction's texts for the screen: figures with a point and one
// decimal, the minus sign "−" (U+2212), kHz from 1000 Hz on, and ranges with
// an en dash: "20–300 Hz", "20 Hz–2 kHz".
namespace CorrectionTexts {

// "1: 63 Hz, −7.5 dB, Q 4.2" for the filter numbered `number`; a boost reads "+2.5 dB".
QString filterLine(int number, const PeakingFilter& filter);

// "Desviación 20–300 Hz: 6.8 → 1.6 dB RMS": over the span fitted, before and after.
QString deviationLine(const CorrectionFitter::Result& result);

// Why a fit gave no filters, or what it could not do; empty when it fitted some.
QString outcomeNote(const CorrectionFitter::Result& result);

// "Caídas estrechas sin corregir: 180 Hz, 2.5 kHz"; empty when there are none.
QString narrowDipsNote(const CorrectionFitter::Result& result);

} // namespace CorrectionTexts
