#include "Views/Components/LiquidGlassSweep.h"

#include "Platform/ObservableValue.h"
#include "Views/Components/GlobalLiquidGlassState.h"

LiquidGlassSweep::LiquidGlassSweep(QObject* parent)
    : QObject(parent)
    , phase_(GlobalLiquidGlassState::restPhase)
{
}

LiquidGlassSweep::~LiquidGlassSweep()
{
    if (followed_)
        followed_->unfollow(this);
}

void LiquidGlassSweep::setGlowState(GlobalLiquidGlassState* state)
{
    if (glowState_ == state)
        return;
    glowState_ = state;
    if (glowState_)
        glowState_->watch(window_);
    emit glowStateChanged();
    resubscribe();
}

void LiquidGlassSweep::setActive(bool active)
{
    if (active_ == active)
        return;
    active_ = active;
    emit activeChanged();
    resubscribe();
}

void LiquidGlassSweep::setWindow(QQuickWindow* window)
{
    if (window_ == window)
        return;
    window_ = window;
    if (glowState_)
        glowState_->watch(window_);
    emit windowChanged();
}

void LiquidGlassSweep::setPhase(double phase)
{
    assignObservable(*this, phase_, phase, &LiquidGlassSweep::phaseChanged);
}

void LiquidGlassSweep::resubscribe()
{
    GlobalLiquidGlassState* wanted = active_ ? glowState_.data() : nullptr;
    if (followed_ == wanted)
        return;
    if (followed_)
        followed_->unfollow(this);
    followed_ = wanted;
    if (followed_)
        followed_->follow(this);
}
