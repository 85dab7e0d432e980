#pragma once

#include "Views/Components/VornPaintedItem.h"

#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The reverberation time per octave: one bar per band of `bands` (as the
// room sweep lists them), evenly spread over the item's width, its height
// the band's time on a scale rounded up to the half second, its value above
// it and its frequency below. A band without a value shows "—" on a faint
// stub. `summary` and `spokenBands` are what a screen reader says of it.
class ReverberationTimeBarsChart : public VornPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList bands READ bands WRITE setBands NOTIFY appearanceChanged)
    Q_PROPERTY(QString summary READ summary NOTIFY appearanceChanged)
    Q_PROPERTY(QStringList spokenBands READ spokenBands NOTIFY appearanceChanged)

public:
    static constexpr double labelHeight = 18; // the frequency row under the bars, and the value row above them

    explicit ReverberationTimeBarsChart(QQuickItem* parent = nullptr);

    const QVariantList& bands() const { return bands_; }
    void setBands(const QVariantList& bands);
    QString summary() const;
    QStringList spokenBands() const;
    void paint(QPainter* painter) override;

private:
    QVariantList bands_;
};
