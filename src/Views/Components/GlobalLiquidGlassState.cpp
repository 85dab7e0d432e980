#include "Views/Components/GlobalLiquidGlassState.h"

#include "Platform/ObservableValue.h"
#include "Platform/Scheduler.h"
#include "Platform/WindowRenderer.h"

#include <QQuickWindow>

#include <algorithm>
#include <cmath>

GlobalLiquidGlassState::GlobalLiquidGlassState(Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , scheduler_(scheduler)
    // The timer's context is this object: it never outlives its owner.
    , timer_(scheduler.scheduleRepeating(period, this, [this] { tick(); }))
{
}

GlobalLiquidGlassState::~GlobalLiquidGlassState()
{
    timer_->invalidate();
    if (frameTimer_)
        frameTimer_->invalidate();
}

double GlobalLiquidGlassState::sweepProgress() const
{
    if (!isSweeping())
        return 0;
    const double elapsed = std::max(0.0, scheduler_.now() - sweepStart_);
    return std::fmod(elapsed, period) / period;
}

double GlobalLiquidGlassState::presentedPhase() const { return isSweeping() ? phaseAt(sweepProgress()) : restPhase; }

double GlobalLiquidGlassState::phaseAt(double progress)
{
    return restPhase + (sweepTarget - restPhase) * (progress - std::floor(progress));
}

bool GlobalLiquidGlassState::bandTouchesCard(double phase, double width, double height)
{
    if (!(width > 0 && height > 0))
        return false;
    // Position along the band's gradient line (0 at its start, 1 at its end)
    // of the card's top-leading and bottom-trailing corners, the extremes.
    const double alongX = 2 * bandHalfWidth * width;
    const double length = alongX * alongX + height * height;
    const double startX = (phase - bandHalfWidth) * width;
    const double first = (0 - startX) * alongX / length;
    const double last = ((width - startX) * alongX + height * height) / length;
    return first < 1 && last > 0;
}

void GlobalLiquidGlassState::setFrameCost(DecorationPace::FrameCost cost)
{
    if (frameCost_ == cost)
        return;
    frameCost_ = cost;
    rates_ = DecorationPace::rates(cost);
    updateFrameTimer();
    emit paceChanged();
}

void GlobalLiquidGlassState::watch(QQuickWindow* window)
{
    if (!window || !watched_.insert(window).second)
        return;
    connect(window, &QObject::destroyed, this, [this, window] { watched_.erase(window); });
    connect(window, &QQuickWindow::frameSwapped, this, &GlobalLiquidGlassState::frameShown);
    whenRendererKnown(*window, this, [this](const WindowRenderer& renderer) {
        // Once one window is drawn by a CPU, every decoration keeps its pace.
        if (DecorationPace::frameCost(renderer.api, renderer.glRenderer) == DecorationPace::FrameCost::WholeWindowOnCpu)
            setFrameCost(DecorationPace::FrameCost::WholeWindowOnCpu);
    });
}

void GlobalLiquidGlassState::frameShown()
{
    // The frame a step asks for follows it within a few display frames.
    constexpr double stepShowsWithin = 0.1;
    if (scheduler_.now() - lastStep_ > stepShowsWithin)
        lastContentFrame_ = scheduler_.now();
}

void GlobalLiquidGlassState::follow(LiquidGlassFollower* sweep)
{
    if (std::find(followers_.begin(), followers_.end(), sweep) == followers_.end())
        followers_.push_back(sweep);
    sweep->setPhase(presentedPhase());
    updateFrameTimer();
}

void GlobalLiquidGlassState::unfollow(LiquidGlassFollower* sweep)
{
    followers_.erase(std::remove(followers_.begin(), followers_.end(), sweep), followers_.end());
    updateFrameTimer();
}

double GlobalLiquidGlassState::now() const { return scheduler_.now(); }

void GlobalLiquidGlassState::startPulse(DecorationPulse* pulse)
{
    if (std::find(pulses_.begin(), pulses_.end(), pulse) == pulses_.end())
        pulses_.push_back(pulse);
    updateFrameTimer();
}

void GlobalLiquidGlassState::stopPulse(DecorationPulse* pulse)
{
    pulses_.erase(std::remove(pulses_.begin(), pulses_.end(), pulse), pulses_.end());
    updateFrameTimer();
}

void GlobalLiquidGlassState::tick()
{
    setShimmerPhase(restPhase);
    sweepStart_ = scheduler_.now();
    setShimmerPhase(sweepTarget);
    emit sweepStarted();
    frame();
    updateFrameTimer();
}

void GlobalLiquidGlassState::frame()
{
    const double now = scheduler_.now();
    if (!DecorationPace::stepsNow(frameCost_, now - lastContentFrame_, sweepFrameInterval()))
        return;
    lastStep_ = now;
    const double phase = presentedPhase();
    // A follower or a pulse may stop from inside its update.
    const std::vector<LiquidGlassFollower*> current = followers_;
    for (LiquidGlassFollower* sweep : current)
        sweep->setPhase(phase);
    const std::vector<DecorationPulse*> pulsing = pulses_;
    for (DecorationPulse* pulse : pulsing)
        pulse->step(now);
}

void GlobalLiquidGlassState::updateFrameTimer()
{
    const bool wanted = (isSweeping() && !followers_.empty()) || !pulses_.empty();
    const double interval = 1 / (pulses_.empty() ? rates_.glassFramesPerSecond
                                                 : std::max(rates_.glassFramesPerSecond, rates_.pulseFramesPerSecond));
    if (frameTimer_ && (!wanted || interval != frameTimerInterval_)) {
        frameTimer_->invalidate();
        frameTimer_.reset();
    }
    if (wanted && !frameTimer_) {
        frameTimer_ = scheduler_.scheduleRepeating(interval, this, [this] { frame(); });
        frameTimerInterval_ = interval;
    }
}

void GlobalLiquidGlassState::setShimmerPhase(double phase)
{
    assignObservable(*this, shimmerPhase_, phase, &GlobalLiquidGlassState::shimmerPhaseChanged);
}
