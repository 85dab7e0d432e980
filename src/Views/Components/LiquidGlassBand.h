#pragma once

#include <QQuickPaintedItem>

// The glass card's highlight band: white at opacity 0 → 0.04 → 0 along the
// line from the unit point (phase − 0.2, 0) to (phase + 0.2, 1) of the card,
// clipped to the card's outline. Only the stripe where the band is not fully
// transparent is painted, since it repaints on every frame of the sweep.
class LiquidGlassBand : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY appearanceChanged)
    Q_PROPERTY(qreal phase READ phase WRITE setPhase NOTIFY appearanceChanged)

public:
    static constexpr qreal halfWidth = 0.2;

    explicit LiquidGlassBand(QQuickItem* parent = nullptr);

    qreal cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(qreal radius);
    qreal phase() const { return phase_; }
    void setPhase(qreal phase);

    void paint(QPainter* painter) override;

signals:
    void appearanceChanged();

private:
    qreal cornerRadius_ = 0;
    qreal phase_ = -1.0;
};
