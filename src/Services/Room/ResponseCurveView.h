#pragma once

#include "Services/Room/FineResponse.h"
#include "Services/Room/SineSweep.h"

#include <QVariantList>

#include <vector>

// A response curve as the views read it (ResponseSummary::curveFromView):
// each point as {freq (Hz), db}. The sweep's 64 bands and the fine curve
// from the impulse response take the same form.
QVariantList curveForView(const std::vector<SineSweep::CurvePoint>& points);
QVariantList curveForView(const std::vector<FineResponse::Point>& points);
