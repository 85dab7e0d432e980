#pragma once

#include "Views/Components/VornPaintedItem.h"

#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The fine response from the sweep's impulse response: one line through its
// points ({freq, db} maps) over the same scales and width as the 64 bars, so
// that switching between the two keeps every frequency in its place.
// `summary` is what a screen reader says of it.
class FineResponseChart : public VornPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList curve READ curve WRITE setCurve NOTIFY appearanceChanged)
    // The smoothing the curve was made with, 1/n of an octave: it is said, not drawn.
    Q_PROPERTY(int smoothing READ smoothing WRITE setSmoothing NOTIFY appearanceChanged)
    Q_PROPERTY(QString summary READ summary NOTIFY appearanceChanged)

public:
    explicit FineResponseChart(QQuickItem* parent = nullptr);

    const QVariantList& curve() const { return curve_; }
    void setCurve(const QVariantList& curve);
    int smoothing() const { return smoothing_; }
    void setSmoothing(int fraction);
    QString summary() const;
    void paint(QPainter* painter) override;

private:
    QVariantList curve_;
    int smoothing_ = 6;
};
