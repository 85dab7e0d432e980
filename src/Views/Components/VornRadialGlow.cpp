#include "VornRadialGlow.h"

#include <QPainter>
#include <QRadialGradient>

VornRadialGlow::VornRadialGlow(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    connect(this, &QQuickItem::widthChanged, this, [this] { update(); });
    connect(this, &QQuickItem::heightChanged, this, [this] { update(); });
}

void VornRadialGlow::paint(QPainter* painter)
{
    if (endRadius_ <= 0 || color_.alpha() == 0 || boundingRect().isEmpty())
        return;
    QRadialGradient gradient(center_, endRadius_, center_, std::min(startRadius_, endRadius_));
    gradient.setColorAt(0, color_);
    QColor clear = color_;
    clear.setAlpha(0);
    gradient.setColorAt(1, clear);
    gradient.setSpread(QGradient::PadSpread);
    painter->fillRect(boundingRect(), gradient);
}
