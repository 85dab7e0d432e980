#include "CorrelationBarChart.h"

#include "ShapePainting.h"
#include "Visualizers.h"
#include "VornTheme.h"

#include <QImage>
#include <QPainter>

QString CorrelationBarChart::text() const { return Visualizers::correlationText(correlation_); }
QColor CorrelationBarChart::colour() const { return Visualizers::correlationColour(correlation_); }

void CorrelationBarChart::paint(QPainter* painter)
{
    const double w = width();
    const double middle = height() / 2;
    const QColor colour = this->colour();
    const Visualizers::Span span = Visualizers::correlationBar(correlation_, w);
    const QPainterPath bar = ShapePainting::continuousRoundedRect(QRectF(span.x, middle - 5, span.width, 10), 4);

    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setPen(Qt::NoPen);
    painter->fillPath(ShapePainting::continuousRoundedRect(QRectF(0, middle - 7, w, 14), 4),
                      VornTheme::withOpacity(Qt::white, 0.08));
    painter->drawImage(boundingRect(),
                       ShapePainting::shadowImage(size(), bar, VornTheme::withOpacity(colour, 0.5), 6));
    painter->fillPath(bar, colour);
    painter->fillRect(QRectF(w / 2, middle - 9, 1.5, 18), VornTheme::withOpacity(Qt::white, 0.3));
}
