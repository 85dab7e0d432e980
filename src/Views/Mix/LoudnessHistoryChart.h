#pragma once

#include "Services/Audio/LiveLoudness.h"
#include "Views/Components/VornPaintedItem.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

// The short-term loudness of the last minute as one line, newest at the right
// edge, over the target's line. It repaints only while shown, and only once
// the audio has moved on by a tenth of a second since the last repaint: at
// most ten times a second of live input however it arrives in blocks. It
// repaints at once when shown again, for a new start and for a new target.
class LoudnessHistoryChart : public VornPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(LiveLoudness* loudness READ loudness WRITE setLoudness NOTIFY appearanceChanged)
    Q_PROPERTY(double target READ target WRITE setTarget NOTIFY appearanceChanged)
    // Paints since the item was made: what the repaint rate is measured by.
    Q_PROPERTY(int paints READ paints NOTIFY painted)

public:
    static constexpr double repaintSeconds = 0.1;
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
    double paintedSeconds_ = 0; // the newest point's moment at the last repaint
    int paints_ = 0;
};
