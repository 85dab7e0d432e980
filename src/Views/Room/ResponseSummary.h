#pragma once

#include "Services/Room/SineSweep.h"

#include <QString>
#include <QVariantList>

#include <vector>

// The response chart as a screen reader says it: the range of the measured
// curve with its largest peak and dip, and, against a comparison, the same
// for the difference band by band.
namespace ResponseSummary {

using Curve = std::vector<SineSweep::CurvePoint>;

// A curve as the screen holds it, {freq, db} maps.
Curve curveFromView(const QVariantList& points);

// One decimal, signed: "+3.1", "−4.2", "0.0".
QString decibels(double db);
// "125 Hz"; from 1 kHz up in kHz with one decimal, a trailing ".0" dropped: "2.2 kHz", "1 kHz".
QString frequency(double hz);

// The current curve less the comparison, band by band (as many bands as both hold).
Curve difference(const Curve& current, const Curve& comparison);

// "Respuesta medida: de −4.2 a +3.1 dB; mayor pico +3.1 dB a 125 Hz; mayor caída −4.2 dB a 2.2 kHz".
QString measured(const Curve& curve);
// "Respuesta fina, suavizado 1/6 de octava: de −4.2 a +3.1 dB; mayor pico …".
QString fine(const Curve& curve, int smoothingFraction);
// "Diferencia con «Antes»: de … a … dB; mayor subida … a …; mayor bajada … a …".
QString comparison(const Curve& current, const Curve& comparison, const QString& comparisonLabel);

} // namespace ResponseSummary
