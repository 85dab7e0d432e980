#pragma once

#include <QObject>

#include <memory>

class RepeatingTimer;
class Scheduler;

// The one clock behind every glass card's highlight band. The phase sits at
// -1.0 (left of every card) until the first tick; each tick, every 3.5 s,
// puts it back to -1.0 and starts a linear 3.5 s sweep to 1.3 that repeats
// until the next tick re-synchronises it. Cards animate the sweep themselves
// (sweepStarted, sweepProgress), so no high-rate timer runs here.
class GlobalLiquidGlassState : public QObject {
    Q_OBJECT
    // The value the phase is heading for: -1.0 before the first tick, 1.3 after.
    Q_PROPERTY(double shimmerPhase READ shimmerPhase NOTIFY shimmerPhaseChanged)
    Q_PROPERTY(bool isSweeping READ isSweeping NOTIFY sweepStarted)
    Q_PROPERTY(double period READ periodSeconds CONSTANT)
    Q_PROPERTY(double restPhase READ restPhaseValue CONSTANT)
    Q_PROPERTY(double sweepTarget READ sweepTargetValue CONSTANT)
    // Lets views spell the instance the way the rest of the code does.
    Q_PROPERTY(GlobalLiquidGlassState* shared READ shared CONSTANT)

public:
    static constexpr double period = 3.5;
    static constexpr double restPhase = -1.0;
    static constexpr double sweepTarget = 1.3;

    explicit GlobalLiquidGlassState(Scheduler& scheduler, QObject* parent = nullptr);
    ~GlobalLiquidGlassState() override;

    double shimmerPhase() const { return shimmerPhase_; }
    bool isSweeping() const { return sweepStart_ >= 0; }
    GlobalLiquidGlassState* shared() { return this; }
    static double periodSeconds() { return period; }
    static double restPhaseValue() { return restPhase; }
    static double sweepTargetValue() { return sweepTarget; }

    // How far the running sweep has got, 0 ≤ progress < 1; 0 before the first tick.
    Q_INVOKABLE double sweepProgress() const;
    // The phase a card shows now: -1.0 before the first tick, then the sweep's
    // linear position between -1.0 and 1.3.
    Q_INVOKABLE double presentedPhase() const;
    // The phase at `progress` through a sweep; whole sweeps are dropped, so a
    // progress of 1.25 gives the phase at 0.25.
    Q_INVOKABLE static double phaseAt(double progress);

signals:
    void shimmerPhaseChanged();
    // A tick: the sweep restarts from -1.0 now.
    void sweepStarted();

private:
    void tick();
    void setShimmerPhase(double phase);

    Scheduler& scheduler_;
    double shimmerPhase_ = restPhase;
    double sweepStart_ = -1;
    std::shared_ptr<RepeatingTimer> timer_;
};
