#include "Views/Room/ResponseChartScales.h"

#include "Views/Components/VornFonts.h"
#include "Views/Components/VornTheme.h"
#include "Views/Room/ResponseChartAxes.h"

#include <QPainter>

namespace ResponseChartScales {

void paint(QPainter* painter, double rowWidth)
{
    const double rowLeft = ResponseChartAxes::scaleWidth;
    const double rowRight = rowLeft + rowWidth;
    painter->setFont(VornTheme::font(static_cast<int>(VornFonts::Design::Monospaced), QFont::Normal, 9));
    for (const ResponseChartAxes::DbTick& tick : ResponseChartAxes::dbTicks()) {
        const bool reference = tick.db == 0;
        painter->setPen(QPen(VornTheme::withOpacity(VornTheme::ink(), reference ? 0.45 : 0.12), reference ? 1 : 0.5));
        painter->drawLine(QPointF(rowLeft, tick.y), QPointF(rowRight, tick.y));
        painter->setPen(VornTheme::inkMuted());
        painter->drawText(QRectF(0, tick.y - 7, rowLeft - 4, 14), Qt::AlignRight | Qt::AlignVCenter, tick.text);
    }
    const double labelTop = ResponseChartAxes::yForDb(-24) + 4;
    for (const ResponseChartAxes::FrequencyLabel& label : ResponseChartAxes::frequencyLabels()) {
        const double centre = rowLeft + label.x;
        painter->drawText(QRectF(centre - 15, labelTop, 30, 14), Qt::AlignHCenter | Qt::AlignTop, label.text);
    }
}

} // namespace ResponseChartScales
