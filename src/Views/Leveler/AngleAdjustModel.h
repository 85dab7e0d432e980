#pragma once

#include "Views/Components/StatusPillLook.h"
#include "Views/Leveler/LevelerToolModel.h"

#include <QColor>
#include <QString>
#include <QtQml/qqmlregistration.h>

// What the angle panel shows and does: the toe-in error against the selected
// speaker's signed target, its judgement and texts, and the target changes
// (half-degree steps, the slider, the current angle) and the tilt reset.
class AngleAdjustModel : public LevelerToolModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double error READ error NOTIFY readingChanged)
    Q_PROPERTY(bool inAngle READ inAngle NOTIFY readingChanged)
    Q_PROPERTY(StatusPillLook pillLook READ pillLook NOTIFY readingChanged)
    Q_PROPERTY(QString readoutText READ readoutText NOTIFY readingChanged)
    Q_PROPERTY(QString targetText READ targetText NOTIFY readingChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY readingChanged)

public:
    explicit AngleAdjustModel(QObject* parent = nullptr);

    double error() const;
    bool inAngle() const;
    StatusPillLook pillLook() const;
    QString readoutText() const;
    QString targetText() const;
    QString errorText() const;

    // The error bar, `width` points wide.
    Q_INVOKABLE double zoneWidth(double width) const;
    Q_INVOKABLE double markerCenter(double width) const;

    Q_INVOKABLE void stepDown();
    Q_INVOKABLE void stepUp();
    // The slider's value, already on its 0.5 steps within 0…45.
    Q_INVOKABLE void setTarget(double value);
    // The magnitude of the current smoothed roll, unrounded, at most 45.
    Q_INVOKABLE void useCurrentAngle();
    Q_INVOKABLE void setZero();

private:
    struct State;
    State state() const;
};
