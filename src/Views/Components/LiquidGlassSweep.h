#pragma once

#include "Views/Components/GlobalLiquidGlassState.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

// One card's view of the shared glass clock: while `active` (the card is
// shown) it follows the clock's sweep frame by frame; while inactive it is
// left alone and asks for nothing, and on becoming active again it takes the
// clock's current phase at once, so every card stays in step. The card's
// `window` sets the clock's pace (GlobalLiquidGlassState::watch).
class LiquidGlassSweep : public QObject, public LiquidGlassFollower {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(GlobalLiquidGlassState* glowState READ glowState WRITE setGlowState NOTIFY glowStateChanged)
    Q_PROPERTY(bool active READ isActive WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(double phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(QQuickWindow* window READ window WRITE setWindow NOTIFY windowChanged)

public:
    explicit LiquidGlassSweep(QObject* parent = nullptr);
    ~LiquidGlassSweep() override;

    GlobalLiquidGlassState* glowState() const { return glowState_; }
    void setGlowState(GlobalLiquidGlassState* state);
    bool isActive() const { return active_; }
    void setActive(bool active);
    double phase() const { return phase_; }
    QQuickWindow* window() const { return window_; }
    void setWindow(QQuickWindow* window);

    // Called by the clock on every frame of the sweep this follows.
    void setPhase(double phase) override;

signals:
    void glowStateChanged();
    void activeChanged();
    void phaseChanged();
    void windowChanged();

private:
    void resubscribe();

    QPointer<GlobalLiquidGlassState> glowState_;
    QPointer<GlobalLiquidGlassState> followed_;
    QPointer<QQuickWindow> window_;
    bool active_ = false;
    double phase_;
};
