#pragma once

#include "Views/Components/VornPaintedItem.h"

#include <QColor>
#include <QRectF>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The phase correlation bar: the track, the value bar growing from the
// centre towards the side of the sign with its coloured shadow, and the
// centre mark, all centred on the item's height. The figure is left to a
// text item (so screen readers find it), in `text` and `colour`; where it
// crosses the value bar (`valueBar`) it must change colour to stay readable.
class CorrelationBarChart : public VornPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double correlation READ correlation WRITE setCorrelation NOTIFY appearanceChanged)
    // An estimate, not a measurement: drawn in a muted colour.
    Q_PROPERTY(bool estimated READ estimated WRITE setEstimated NOTIFY appearanceChanged)
    Q_PROPERTY(QString text READ text NOTIFY appearanceChanged)
    Q_PROPERTY(QColor colour READ colour NOTIFY appearanceChanged)
    Q_PROPERTY(QRectF valueBar READ valueBar NOTIFY valueBarChanged)

public:
    // Half the height of the figure's digits (size 10), and a point to spare.
    static constexpr double figureHalfHeight = 5;

    explicit CorrelationBarChart(QQuickItem* parent = nullptr);

    double correlation() const { return correlation_; }
    void setCorrelation(double correlation) { assign(correlation_, correlation); }
    bool estimated() const { return estimated_; }
    void setEstimated(bool estimated) { assign(estimated_, estimated); }
    QString text() const;
    QColor colour() const;
    QRectF valueBar() const;
    void paint(QPainter* painter) override;

signals:
    void valueBarChanged();

private:
    double correlation_ = 0;
    bool estimated_ = false;
};
