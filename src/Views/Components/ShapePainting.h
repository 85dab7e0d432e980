#pragma once

#include "VornGradient.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRectF>

class QImage;

namespace ShapePainting {

// A rounded rectangle with continuous corners: each corner curve starts a
// little before where a circular corner would and bends more gently, like the
// platform's continuous corner style. Radii too large for that fall back to
// circular corners (a capsule stays a capsule).
QPainterPath continuousRoundedRect(const QRectF& rect, qreal radius);

// `gradient` laid over `bounds`, its unit points mapped onto the rectangle.
QLinearGradient linearGradient(const VornGradient& gradient, const QRectF& bounds);

// Blurs an Alpha8 mask in place with three box passes, close to a Gaussian
// blur of standard deviation `sigma` pixels.
void blur(QImage& mask, qreal sigma);

} // namespace ShapePainting
