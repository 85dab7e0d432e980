#pragma once

#include "Views/Components/VornPaintedItem.h"
#include "Views/Room/ResponseChartAxes.h"

#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The measured response: one bar 4 points wide per point of the curve
// ({freq, db} maps), 3 points apart, standing on the bottom of the bar row,
// success from 0 dB up and accent below; a comparison curve as outlined bars
// behind them; the dB scale on the left and the frequency labels under the
// row. Its implicit size fits all of it; `summary` is what a screen reader
// says of it.
class ResponseBarsChart : public VornPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList curve READ curve WRITE setCurve NOTIFY appearanceChanged)
    Q_PROPERTY(QVariantList comparisonCurve READ comparisonCurve WRITE setComparisonCurve NOTIFY appearanceChanged)
    Q_PROPERTY(QString comparisonLabel READ comparisonLabel WRITE setComparisonLabel NOTIFY appearanceChanged)
    Q_PROPERTY(QString summary READ summary NOTIFY appearanceChanged)

public:
    static constexpr double barWidth = ResponseChartAxes::barWidth;
    static constexpr double spacing = ResponseChartAxes::barSpacing;

    explicit ResponseBarsChart(QQuickItem* parent = nullptr);

    const QVariantList& curve() const { return curve_; }
    void setCurve(const QVariantList& curve);
    const QVariantList& comparisonCurve() const { return comparisonCurve_; }
    void setComparisonCurve(const QVariantList& curve);
    const QString& comparisonLabel() const { return comparisonLabel_; }
    void setComparisonLabel(const QString& label);
    QString summary() const;
    void paint(QPainter* painter) override;

private:
    QVariantList curve_;
    QVariantList comparisonCurve_;
    QString comparisonLabel_;
};
