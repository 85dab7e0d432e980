#include "GlobalLiquidGlassState.h"

#include "Scheduler.h"

#include <cmath>

GlobalLiquidGlassState::GlobalLiquidGlassState(Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , scheduler_(scheduler)
    // The timer's context is this object: it never outlives its owner.
    , timer_(scheduler.scheduleRepeating(period, this, [this] { tick(); }))
{
}

GlobalLiquidGlassState::~GlobalLiquidGlassState() { timer_->invalidate(); }

double GlobalLiquidGlassState::sweepProgress() const
{
    if (!isSweeping())
        return 0;
    const double elapsed = std::max(0.0, scheduler_.now() - sweepStart_);
    return std::fmod(elapsed, period) / period;
}

double GlobalLiquidGlassState::presentedPhase() const
{
    return isSweeping() ? phaseAt(sweepProgress()) : restPhase;
}

double GlobalLiquidGlassState::phaseAt(double progress)
{
    return restPhase + (sweepTarget - restPhase) * (progress - std::floor(progress));
}

void GlobalLiquidGlassState::tick()
{
    setShimmerPhase(restPhase);
    sweepStart_ = scheduler_.now();
    setShimmerPhase(sweepTarget);
    emit sweepStarted();
}

void GlobalLiquidGlassState::setShimmerPhase(double phase)
{
    if (shimmerPhase_ == phase)
        return;
    shimmerPhase_ = phase;
    emit shimmerPhaseChanged();
}
