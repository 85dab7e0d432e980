#include "LiquidGlassSurface.h"

#include "ShapePainting.h"
#include "VornTheme.h"

#include <QPainter>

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

const QImage& LiquidGlassSurface::shadow(const QPainterPath& outline)
{
    const QSize pixels = boundingRect().size().toSize();
    if (!shadow_.isNull() && shadow_.size() == pixels)
        return shadow_;
    // The shadow has one colour: blur its coverage, then tint it.
    QImage mask(pixels, QImage::Format_Alpha8);
    mask.fill(Qt::transparent);
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(0, shadowOffsetY);
    painter.fillPath(outline, Qt::black);
    painter.end();
    // A shadow's radius is about two standard deviations of its blur.
    ShapePainting::blur(mask, shadowRadius_ / 2);

    shadow_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    shadow_.fill(Qt::transparent);
    painter.begin(&shadow_);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(shadow_.rect(), shadowColor_);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.drawImage(0, 0, mask);
    painter.end();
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

    // A shadow this soft has no detail finer than a point: it is blurred at
    // one pixel per point and scaled up.
    painter->drawImage(bounds, shadow(outline));

    painter->fillPath(outline, VornTheme::ultraThinMaterial());

    using P = VornGradient::UnitPoint;
    painter->fillPath(outline, ShapePainting::linearGradient(
                                   VornGradient({grey(0, 0.55), grey(0.04, 0.35)}, P::topLeading, P::bottomTrailing),
                                   bounds));

    // Centred on the outline; the clip keeps its inner half.
    const VornGradient rim({white(0.24), white(0.08), rimAccent_, white(0.04)}, P::topLeading, P::bottomTrailing);
    painter->strokePath(outline, QPen(QBrush(ShapePainting::linearGradient(rim, bounds)), rimWidth_));
}
