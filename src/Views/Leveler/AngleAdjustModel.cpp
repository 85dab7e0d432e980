#include "Views/Leveler/AngleAdjustModel.h"

#include "Views/Leveler/AngleAdjust.h"
#include "Views/Leveler/LevelerMath.h"
#include "Views/Leveler/MonitorLeveler.h"

struct AngleAdjustModel::State {
    double roll = 0;
    AngleAdjustView::Reading reading{};
};

AngleAdjustModel::AngleAdjustModel(QObject* parent)
    : LevelerToolModel(parent)
{
}

AngleAdjustModel::State AngleAdjustModel::state() const
{
    State result;
    result.roll = motion_ ? motion_->smoothedRoll() : 0;
    result.reading = AngleAdjustView::reading(result.roll, motion_ ? motion_->targetToeIn() : 0, selectedSpeaker_);
    return result;
}

double AngleAdjustModel::error() const { return state().reading.error; }
bool AngleAdjustModel::inAngle() const { return state().reading.inAngle; }

StatusPillLook AngleAdjustModel::pillLook() const
{
    const State s = state();
    return AngleAdjustView::pillLook(s.roll, s.reading);
}

QString AngleAdjustModel::readoutText() const { return AngleAdjustView::readout(state().roll); }
QString AngleAdjustModel::targetText() const { return LevelerMath::signedDegrees(state().reading.signedTarget); }
QString AngleAdjustModel::errorText() const { return LevelerMath::signedDegrees(state().reading.error); }

double AngleAdjustModel::zoneWidth(double width) const { return AngleAdjustView::zoneWidth(width); }
double AngleAdjustModel::markerCenter(double width) const
{
    return AngleAdjustView::markerCenter(width, state().reading.error);
}

void AngleAdjustModel::stepDown()
{
    if (motion_)
        motion_->updateTargetToeIn(AngleAdjustView::stepDown(motion_->targetToeIn()));
}

void AngleAdjustModel::stepUp()
{
    if (motion_)
        motion_->updateTargetToeIn(AngleAdjustView::stepUp(motion_->targetToeIn()));
}

void AngleAdjustModel::setTarget(double value)
{
    if (motion_)
        motion_->updateTargetToeIn(value);
}

void AngleAdjustModel::useCurrentAngle()
{
    if (motion_)
        motion_->updateTargetToeIn(MonitorLevelerView::targetFromRoll(motion_->smoothedRoll()));
}

void AngleAdjustModel::setZero()
{
    if (motion_)
        motion_->zeroTilt();
}
