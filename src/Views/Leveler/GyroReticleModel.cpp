#include "Views/Leveler/GyroReticleModel.h"

#include "Services/Motion/MotionService.h"
#include "Views/Leveler/GyroReticle.h"

GyroReticleModel::GyroReticleModel(QObject* parent)
    : LevelerToolModel(parent)
{
}

QColor GyroReticleModel::tint() const { return GyroReticleView::tint(centered()); }

QString GyroReticleModel::rollText() const { return GyroReticleView::tileValue(rollError_); }

QString GyroReticleModel::pitchText() const { return GyroReticleView::tileValue(pitchError_); }

QPointF GyroReticleModel::bubbleOffset(double radius) const
{
    return GyroReticleView::bubbleOffset(rollError_, pitchError_, span_, radius);
}

QString GyroReticleModel::tileAccessibleName(const QString& title, double error) const
{
    return GyroReticleView::tileAccessibleName(title, error);
}

void GyroReticleModel::update()
{
    if (!motion_)
        return;
    const GyroReticleView::Reading reading =
        GyroReticleView::reading(motion_->smoothedRoll(), motion_->smoothedPitch(), motion_->targetToeIn(),
                                 motion_->targetTilt(), selectedSpeaker_, tolerance_);
    rollError_ = reading.rollError;
    pitchError_ = reading.pitchError;
    rollOk_ = reading.rollOk;
    pitchOk_ = reading.pitchOk;
    emit readingChanged();
}
