#pragma once

#include <QObject>

// A spring given the platform's way, by response (seconds per oscillation of
// the undamped spring) and damping fraction (1 = critically damped), turned
// into the spring and damping constants of Qt Quick's SpringAnimation. That
// animation steps its velocity every 16 ms by (spring·Δ − damping·v), so both
// constants are the continuous stiffness and damping times 0.016 s.
struct VornSpring {
    Q_GADGET
    Q_PROPERTY(qreal spring MEMBER spring CONSTANT)
    Q_PROPERTY(qreal damping MEMBER damping CONSTANT)

public:
    static VornSpring fromResponse(double response, double dampingFraction);

    qreal spring = 0;
    qreal damping = 0;
};
