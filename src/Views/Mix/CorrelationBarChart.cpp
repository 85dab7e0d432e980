#include "Views/Mix/CorrelationBarChart.h"

#include "Views/Charts/Visualizers.h"
#include "Views/Components/ShapePainting.h"
#include "Views/Components/VornTheme.h"

#include <QImage>
#include <QPainter>

CorrelationBarChart::CorrelationBarChart(QQuickItem* parent)
    : VornPaintedItem(parent)
{
    connect(this, &VornPaintedItem::appearanceChanged, this, &CorrelationBarChart::valueBarChanged);
    connect(this, &QQuickItem::widthChanged, this, &CorrelationBarChart::valueBarChanged);
    connect(this, &QQuickItem::heightChanged, this, &CorrelationBarChart::valueBarChanged);
}

QString CorrelationBarChart::text() const { return Visualizers::correlationText(correlation_); }
QColor CorrelationBarChart::colour() const
{
    return estimated_ ? VornTheme::inkDim() : Visualizers::correlationColour(correlation_);
}

QRectF CorrelationBarChart::valueBar() const
{
    const Visualizers::Span span = Visualizers::correlationBar(correlation_, width());
    return {span.x, height() / 2 - 5, span.width, 10};
}

void CorrelationBarChart::paint(QPainter* painter)
{
    const double w = width();
    const double middle = height() / 2;
    const QColor colour = this->colour();
    const QPainterPath bar = ShapePainting::continuousRoundedRect(valueBar(), 4);

    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setPen(Qt::NoPen);
    painter->fillPath(ShapePainting::continuousRoundedRect(QRectF(0, middle - 7, w, 14), 4),
                      VornTheme::withOpacity(Qt::white, 0.08));
    painter->drawImage(boundingRect(), ShapePainting::shadowImage(size(), bar, VornTheme::withOpacity(colour, 0.5), 6));
    painter->fillPath(bar, colour);
    // The centre mark stops short of the figure centred over it, so that it
    // does not run through the digits.
    const QColor mark = VornTheme::withOpacity(Qt::white, 0.3);
    painter->fillRect(QRectF(w / 2, middle - 9, 1.5, 9 - figureHalfHeight), mark);
    painter->fillRect(QRectF(w / 2, middle + figureHalfHeight, 1.5, 9 - figureHalfHeight), mark);
}
