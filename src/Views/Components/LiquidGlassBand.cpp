#include "LiquidGlassBand.h"

#include "ShapePainting.h"
#include "VornTheme.h"

#include <QPainter>
#include <QPolygonF>
#include <QVector2D>

LiquidGlassBand::LiquidGlassBand(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void LiquidGlassBand::setCornerRadius(qreal radius)
{
    if (cornerRadius_ == radius)
        return;
    cornerRadius_ = radius;
    emit appearanceChanged();
    update();
}

void LiquidGlassBand::setPhase(qreal phase)
{
    if (phase_ == phase)
        return;
    phase_ = phase;
    emit appearanceChanged();
    update();
}

void LiquidGlassBand::paint(QPainter* painter)
{
    const QRectF bounds = boundingRect();
    if (bounds.isEmpty())
        return;
    const QPointF start(bounds.left() + (phase_ - halfWidth) * bounds.width(), bounds.top());
    const QPointF end(bounds.left() + (phase_ + halfWidth) * bounds.width(), bounds.bottom());

    // The stripe between the lines through start and end across the gradient.
    const QVector2D along(end - start);
    const QPointF across = QVector2D(-along.y(), along.x()).normalized().toPointF()
                           * (bounds.width() + bounds.height());
    const QPolygonF stripe{start + across, start - across, end - across, end + across};
    QPainterPath stripePath;
    stripePath.addPolygon(stripe);
    const QPainterPath area = ShapePainting::continuousRoundedRect(bounds, cornerRadius_).intersected(stripePath);
    if (area.isEmpty())
        return;

    const auto white = [](double opacity) { return VornTheme::withOpacity(Qt::white, opacity); };
    QLinearGradient gradient(start, end);
    gradient.setColorAt(0, white(0));
    gradient.setColorAt(0.5, white(0.04));
    gradient.setColorAt(1, white(0));
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(area, gradient);
}
