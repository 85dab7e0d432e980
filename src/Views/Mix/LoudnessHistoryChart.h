#pragma once

#include "Services/LiveLoudness.h"
#include "Views/Components/VornPaintedItem.h"

#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

// The short-term loudness of the last minute as one line, newest at the right
// edge, over the target's line. It repaints only while shown, at most ten
// times a second however often the loudness changes, and once more when it
// is shown again after a change.
class LoudnessHistoryChart : public VornPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(LiveLoudness* loudness READ loudness WRITE setLoudness NOTIFY appearanceChanged)
    Q_PROPERTY(double target READ target WRITE setTarget NOTIFY appearanceChanged)
    // Paints since the item was made, for tests of the repaint rate.
    Q_PROPERTY(int paints READ paints NOTIFY painted)

public:
    static constexpr int repaintMilliseconds = 100;
    // LU shown below and above the target line.
    static constexpr double spanBelow = 24.0;
    static constexpr double spanAbove = 12.0;

    explicit LoudnessHistoryChart(QQuickItem* parent = nullptr);

    LiveLoudness* loudness() const { return loudness_; }
    void setLoudness(LiveLoudness* loudness);
    double target() const { return target_; }
    void setTarget(double target) { assign(target_, target); }
    int paints() const { return paints_; }
    void paint(QPainter* painter) override;

signals:
    void painted();

private:
    void historyChanged();
    double yFor(double lufs) const;

    QPointer<LiveLoudness> loudness_;
    double target_ = -14.0;
    QTimer throttle_;
    bool pending_ = false; // a change not yet painted
    int paints_ = 0;
};
