/*
 * Turns a decoration clock's frame times into the heart's scale. Changing `clock` or `running`
 * restarts the pulse: it leaves the clock it was on, then, if running with a clock, notes that
 * clock's time and joins its pulses so `step` gets each frame. A stopped pulse rests at 1.0.
 */
#include "Views/Support/HeartPulse.h"

#include "Platform/ObservableValue.h"

#include <algorithm>
#include <cmath>

HeartPulse::HeartPulse(QObject* parent)
    : QObject(parent)
{
}

HeartPulse::~HeartPulse() { stop(); }

void HeartPulse::setClock(GlobalLiquidGlassState* clock)
{
    if (clock_ == clock)
        return;
    clock_ = clock;
    restart();
    emit clockChanged();
}

void HeartPulse::setRunning(bool running)
{
    if (running_ == running)
        return;
    running_ = running;
    restart();
    emit runningChanged();
}

double HeartPulse::scaleAt(double seconds)
{
    const double intoCycle = std::fmod(std::max(0.0, seconds), 2 * halfPeriod);
    // Folds the time into a 0→1→0 ramp. For example, 0.65 s and 1.95 s both give 0.5, which eases
    // to 0.5 and a scale of 1.1.
    const double rising = intoCycle < halfPeriod ? intoCycle / halfPeriod : 2 - intoCycle / halfPeriod;
    // Easing.InOutQuad.
    const double eased = rising < 0.5 ? 2 * rising * rising : 1 - 2 * (1 - rising) * (1 - rising);
    return 1 + (peakScale - 1) * eased;
}

void HeartPulse::step(double now) { assignObservable(*this, scale_, scaleAt(now - start_), &HeartPulse::scaleChanged); }

void HeartPulse::restart()
{
    stop();
    if (!running_ || !clock_)
        return;
    // Kept apart from `clock_` so that `stop` leaves the clock it joined, even after `clock_` has
    // changed.
    pulsingOn_ = clock_;
    start_ = pulsingOn_->now();
    pulsingOn_->startPulse(this);
}

void HeartPulse::stop()
{
    if (pulsingOn_)
        pulsingOn_->stopPulse(this);
    pulsingOn_ = nullptr;
    assignObservable(*this, scale_, 1.0, &HeartPulse::scaleChanged);
}
