#pragma once

#include "Views/Components/DecorationPace.h"

#include <QObject>

#include <memory>
#include <set>
#include <vector>

class QQuickWindow;
class RepeatingTimer;
class Scheduler;

// What follows the clock's sweep (LiquidGlassSweep): it is handed the phase
// on every frame.
class LiquidGlassFollower {
public:
    virtual void setPhase(double phase) = 0;

protected:
    ~LiquidGlassFollower() = default;
};

// What pulses with the clock's frames besides the band (the heart): step()
// runs on each frame, with the scheduler's time, while it pulses.
class DecorationPulse {
public:
    virtual void step(double now) = 0;

protected:
    ~DecorationPulse() = default;
};

// The one clock behind every glass card's highlight band. The phase sits at
// -1.0 (left of every card) until the first tick; each tick, every 3.5 s,
// puts it back to -1.0 and starts a linear 3.5 s sweep to 1.3 that repeats
// until the next tick re-synchronises it.
//
// Cards that are shown follow the clock (LiquidGlassSweep): while at least
// one does and a sweep runs, the clock hands them the phase 15 times a
// second (DecorationPace: fewer where a CPU rasterises the window). The band
// is a 4 % highlight: a step changes a pixel by about one level of 255 on a
// typical card (two on a very flat one), too little to see as a step, at a
// fraction of the frames of the display rate. With no card shown the clock
// asks for no frames at all.
//
// The other endless decoration, a pulse, steps on the same frames, so that
// the two never ask for frames apart: while one pulses, the frames come at
// the faster of the two rates. What a frame costs in the windows the
// decoration is shown in (watch()) picks both rates.
class GlobalLiquidGlassState : public QObject {
    Q_OBJECT
    // The value the phase is heading for: -1.0 before the first tick, 1.3 after.
    Q_PROPERTY(double shimmerPhase READ shimmerPhase NOTIFY shimmerPhaseChanged)
    Q_PROPERTY(bool isSweeping READ isSweeping NOTIFY sweepStarted)
    Q_PROPERTY(double restPhase READ restPhaseValue CONSTANT)
    // Whether a CPU draws the decorated windows whole for each frame
    // (DecorationPace): there still decoration that changes with the
    // content is left out too.
    Q_PROPERTY(bool wholeWindowOnCpu READ isWholeWindowOnCpu NOTIFY paceChanged)
    // Lets views spell the instance the way the rest of the code does.
    Q_PROPERTY(GlobalLiquidGlassState* shared READ shared CONSTANT)

public:
    static constexpr double period = 3.5;
    static constexpr double restPhase = -1.0;
    static constexpr double sweepTarget = 1.3;
    // Between two frames of the band where the window is drawn by hardware.
    static constexpr double frameInterval = 1.0 / 15;
    static constexpr double bandHalfWidth = 0.2;

    explicit GlobalLiquidGlassState(Scheduler& scheduler, QObject* parent = nullptr);
    ~GlobalLiquidGlassState() override;

    double shimmerPhase() const { return shimmerPhase_; }
    bool isSweeping() const { return sweepStart_ >= 0; }
    GlobalLiquidGlassState* shared() { return this; }
    static double restPhaseValue() { return restPhase; }

    // How far the running sweep has got, 0 ≤ progress < 1; 0 before the first tick.
    double sweepProgress() const;
    // The phase a card shows now: -1.0 before the first tick, then the sweep's
    // linear position between -1.0 and 1.3.
    double presentedPhase() const;
    // The phase at `progress` through a sweep; whole sweeps are dropped, so a
    // progress of 1.25 gives the phase at 0.25.
    static double phaseAt(double progress);
    // Whether the band at `phase` lights any part of a card of this size.
    Q_INVOKABLE static bool bandTouchesCard(double phase, double width, double height);

    // Seconds between two frames of the band at the present pace.
    double sweepFrameInterval() const { return 1 / rates_.glassFramesPerSecond; }
    bool isWholeWindowOnCpu() const { return frameCost_ == DecorationPace::FrameCost::WholeWindowOnCpu; }
    double now() const;
    // Paces the decoration for frames of this cost; sweep and pulse keep their course.
    void setFrameCost(DecorationPace::FrameCost cost);
    // Paces the decoration for what draws `window`, from when its scene graph
    // runs (once a window it decorates is drawn by a CPU, it keeps that pace),
    // and tells its frames from the content's (frameShown()).
    void watch(QQuickWindow* window);
    // A watched window showed a frame: the content's, unless decoration
    // stepped just before (DecorationPace::stepsNow).
    void frameShown();

    // A shown card starts or stops following the sweep.
    void follow(LiquidGlassFollower* sweep);
    void unfollow(LiquidGlassFollower* sweep);
    int followerCount() const { return static_cast<int>(followers_.size()); }
    // A shown pulse starts or stops stepping with the frames.
    void startPulse(DecorationPulse* pulse);
    void stopPulse(DecorationPulse* pulse);
    bool isRunningFrames() const { return frameTimer_ != nullptr; }

signals:
    void shimmerPhaseChanged();
    void paceChanged();
    // A tick: the sweep restarts from -1.0 now.
    void sweepStarted();

private:
    void tick();
    void frame();
    void updateFrameTimer();
    void setShimmerPhase(double phase);

    Scheduler& scheduler_;
    double shimmerPhase_ = restPhase;
    double sweepStart_ = -1;
    std::shared_ptr<RepeatingTimer> timer_;
    std::shared_ptr<RepeatingTimer> frameTimer_;
    double frameTimerInterval_ = 0;
    std::vector<LiquidGlassFollower*> followers_;
    std::vector<DecorationPulse*> pulses_;
    DecorationPace::FrameCost frameCost_ = DecorationPace::FrameCost::Small;
    DecorationPace::Rates rates_ = DecorationPace::rates(frameCost_);
    double lastStep_ = -1e9;
    double lastContentFrame_ = -1e9;
    std::set<QQuickWindow*> watched_;
};
