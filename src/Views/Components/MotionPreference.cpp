#include "Views/Components/MotionPreference.h"

#include "Platform/DesktopMotionSetting.h"
#include "Platform/ObservableValue.h"
#include "Views/Components/VornMotionPreference.h"

#include <QPointer>

MotionPreference::MotionPreference(QVariant stored, QString environment, QObject* parent)
    : QObject(parent)
    , stored_(std::move(stored))
    , environment_(std::move(environment))
{
    decide();
}

void MotionPreference::follow(DesktopMotionSetting& desktop)
{
    desktop.watch([self = QPointer<MotionPreference>(this)](std::optional<bool> animationsEnabled) {
        if (!self)
            return;
        self->desktopAnimations_ = animationsEnabled;
        self->decide();
    });
}

void MotionPreference::decide()
{
    assignObservable(*this, reduceMotion_,
                     VornMotionPreference::reduceMotion(stored_, environment_, desktopAnimations_),
                     &MotionPreference::reduceMotionChanged);
}
