#pragma once

#include "Views/Components/GlobalLiquidGlassState.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// The heart's endless pulse: `scale` grows from 1.0 to 1.2 and shrinks back,
// 1.3 s each way with an ease-in-out, for as long as it is `running`. It
// steps on the frames of the decoration clock (`clock`), at the pace the
// window's frames allow (DecorationPace) and together with the glass band,
// not at the display's rate; stopped, it rests at 1.0 and asks for nothing.
class HeartPulse : public QObject, public DecorationPulse {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(GlobalLiquidGlassState* clock READ clock WRITE setClock NOTIFY clockChanged)
    Q_PROPERTY(bool running READ isRunning WRITE setRunning NOTIFY runningChanged)
    Q_PROPERTY(double scale READ scale NOTIFY scaleChanged)

public:
    static constexpr double halfPeriod = 1.3;
    static constexpr double peakScale = 1.2;

    explicit HeartPulse(QObject* parent = nullptr);
    ~HeartPulse() override;

    GlobalLiquidGlassState* clock() const { return clock_; }
    void setClock(GlobalLiquidGlassState* clock);
    bool isRunning() const { return running_; }
    void setRunning(bool running);
    double scale() const { return scale_; }

    // The scale `seconds` into the pulse.
    static double scaleAt(double seconds);

    void step(double now) override;

signals:
    void clockChanged();
    void runningChanged();
    void scaleChanged();

private:
    void restart();
    void stop();

    QPointer<GlobalLiquidGlassState> clock_;
    QPointer<GlobalLiquidGlassState> pulsingOn_;
    bool running_ = false;
    double scale_ = 1.0;
    double start_ = 0;
};
