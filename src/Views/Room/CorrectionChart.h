#pragma once

#include "Views/Components/VornPaintedItem.h"

#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <utility>
#include <vector>

// The scales of the correction's chart.
namespace CorrectionChartScale {

// The dB span drawn: whole multiples of 5 dB around `values`, at least 20 dB.
std::pair<double, double> dbSpan(const std::vector<double>& values);
// The labelled frequencies within [lowHz, highHz]: 1, 2 and 5 of each decade from 20 Hz.
std::vector<double> frequencyTicks(double lowHz, double highHz);
// "20", "500", "1k", "20k".
QString frequencyLabel(double hz);

} // namespace CorrectionChartScale

// The correction over its range, across the whole width it is given: the
// measured response (in amber, what needs correcting), the response predicted with the filters (in
// the success colour), and the target (dashed), each a line through {freq, db} maps on a log-frequency axis, with
// their scales in Hz and dB. `summary` is what a screen reader says of it.
class CorrectionChart : public VornPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList measured READ measured WRITE setMeasured NOTIFY appearanceChanged)
    Q_PROPERTY(QVariantList predicted READ predicted WRITE setPredicted NOTIFY appearanceChanged)
    Q_PROPERTY(QVariantList target READ target WRITE setTarget NOTIFY appearanceChanged)
    Q_PROPERTY(double lowHz READ lowHz WRITE setLowHz NOTIFY appearanceChanged)
    Q_PROPERTY(double highHz READ highHz WRITE setHighHz NOTIFY appearanceChanged)

public:
    explicit CorrectionChart(QQuickItem* parent = nullptr);

    const QVariantList& measured() const { return measured_; }
    void setMeasured(const QVariantList& curve) { assign(measured_, curve); }
    const QVariantList& predicted() const { return predicted_; }
    void setPredicted(const QVariantList& curve) { assign(predicted_, curve); }
    const QVariantList& target() const { return target_; }
    void setTarget(const QVariantList& curve) { assign(target_, curve); }
    double lowHz() const { return lowHz_; }
    void setLowHz(double hz) { assign(lowHz_, hz); }
    double highHz() const { return highHz_; }
    void setHighHz(double hz) { assign(highHz_, hz); }

    void paint(QPainter* painter) override;

private:
    QVariantList measured_;
    QVariantList predicted_;
    QVariantList target_;
    double lowHz_ = 20;
    double highHz_ = 300;
};
