#include "LiquidGlassSurface.h"

#include "ShapePainting.h"
#include "VornTheme.h"

#include <QPainter>
#include <QQuickWindow>

namespace {

QColor white(double opacity) { return VornTheme::withOpacity(Qt::white, opacity); }
QColor grey(double level, double opacity)
{
    const auto l = static_cast<float>(level);
    return QColor::fromRgbF(l, l, l, static_cast<float>(opacity));
}

} // namespace

LiquidGlassSurface::LiquidGlassSurface(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    auto resized = [this] {
        shadow_ = QImage();
        update();
    };
    connect(this, &QQuickItem::widthChanged, this, resized);
    connect(this, &QQuickItem::heightChanged, this, resized);
}

const QImage& LiquidGlassSurface::shadow(const QPainterPath& outline, qreal scale)
{
    const QSize pixels = (boundingRect().size() * scale).toSize();
    if (!shadow_.isNull() && shadow_.size() == pixels)
        return shadow_;
    shadow_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    shadow_.fill(Qt::transparent);
    QPainter painter(&shadow_);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    painter.translate(0, shadowOffsetY);
    painter.fillPath(outline, shadowColor_);
    painter.end();
    // A shadow's radius is about two standard deviations of its blur.
    ShapePainting::blur(shadow_, shadowRadius_ * scale / 2);
    shadow_.setDevicePixelRatio(scale);
    return shadow_;
}

void LiquidGlassSurface::paint(QPainter* painter)
{
    const QRectF bounds = boundingRect();
    if (bounds.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    const QPainterPath outline = ShapePainting::continuousRoundedRect(bounds, cornerRadius_);
    painter->setClipPath(outline);

    const qreal scale = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    painter->drawImage(bounds.topLeft(), shadow(outline, scale));

    painter->fillPath(outline, VornTheme::ultraThinMaterial());

    using P = VornGradient::UnitPoint;
    painter->fillPath(outline, ShapePainting::linearGradient(
                                   VornGradient({grey(0, 0.55), grey(0.04, 0.35)}, P::topLeading, P::bottomTrailing),
                                   bounds));

    // The highlight band adds light to what lies below it.
    painter->save();
    painter->setCompositionMode(QPainter::CompositionMode_Plus);
    painter->fillPath(outline, ShapePainting::linearGradient(
                                   VornGradient({white(0), white(0.04), white(0)}, QPointF(phase_ - bandHalfWidth, 0),
                                                QPointF(phase_ + bandHalfWidth, 1)),
                                   bounds));
    painter->restore();

    // Centred on the outline; the clip keeps its inner half.
    const VornGradient rim({white(0.24), white(0.08), rimAccent_, white(0.04)}, P::topLeading, P::bottomTrailing);
    painter->strokePath(outline, QPen(QBrush(ShapePainting::linearGradient(rim, bounds)), rimWidth_));
}
