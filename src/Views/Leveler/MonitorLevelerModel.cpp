#include "Views/Leveler/MonitorLevelerModel.h"

#include "Platform/Haptics.h"
#include "Platform/Scheduler.h"
#include "Services/Motion/MotionService.h"
#include "Services/Studio/StudioService.h"
#include "Views/Leveler/MotionStreamThrottle.h"

#include <QVariantMap>

using MonitorLevelerView::Tool;

MonitorLevelerModel::MonitorLevelerModel(Services services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
    , tool_(MonitorLevelerView::initialTool(services_.arguments))
{
    connect(&services_.network, &StudioService::isConnectedChanged, this, &MonitorLevelerModel::statusChanged);
    connect(&services_.motion, &MotionService::isLockedChanged, this, &MonitorLevelerModel::lockChanged);
    connect(&services_.motion, &MotionService::hasReadingsChanged, this, &MonitorLevelerModel::motionNoticeChanged);
    stream_ = std::make_unique<MotionStreamThrottle>(
        services_.motion, services_.scheduler, [this](const MotionStreamThrottle::Sample& sample) {
            services_.network.streamMotion(sample.pitch, sample.roll, sample.yaw, sample.isLocked, selectedSpeaker_);
        });
}

MonitorLevelerModel::~MonitorLevelerModel()
{
    if (demoToolTimer_)
        demoToolTimer_->invalidate();
}

QVariantList MonitorLevelerModel::toolOptions()
{
    QVariantList options;
    for (Tool tool : MonitorLevelerView::allTools) {
        const QString raw = MonitorLevelerView::rawValue(tool);
        options.append(QVariantMap{{QStringLiteral("value"), raw}, {QStringLiteral("label"), raw}});
    }
    return options;
}

QVariantList MonitorLevelerModel::speakerOptions()
{
    QVariantList options;
    for (const MonitorLevelerView::SpeakerChoice& choice : MonitorLevelerView::speakerChoices)
        options.append(QVariantMap{{QStringLiteral("value"), QString::fromUtf8(choice.value)},
                                   {QStringLiteral("label"), QString::fromUtf8(choice.label)}});
    return options;
}

void MonitorLevelerModel::setTool(const QString& rawValue)
{
    if (const std::optional<Tool> tool = MonitorLevelerView::toolFromRawValue(rawValue))
        show(*tool);
}

void MonitorLevelerModel::show(Tool tool)
{
    if (tool_ == tool)
        return;
    tool_ = tool;
    emit toolChanged();
}

std::optional<MonitorLevelerView::MotionNotice> MonitorLevelerModel::motionNotice() const
{
    return MonitorLevelerView::motionNotice(services_.motion.hasMotion(), services_.motion.hasReadings());
}

QString MonitorLevelerModel::noMotionTitle() const
{
    const auto notice = motionNotice();
    return notice ? notice->title : QString();
}

QString MonitorLevelerModel::noMotionHint() const
{
    const auto notice = motionNotice();
    return notice ? notice->hint : QString();
}

StatusPillLook MonitorLevelerModel::statusLook() const
{
    return MonitorLevelerView::statusLook(services_.network.isConnected());
}

ActionButtonLook MonitorLevelerModel::lockLook() const
{
    return MonitorLevelerView::lockLook(services_.motion.isLocked());
}

void MonitorLevelerModel::appear()
{
    services_.motion.startUpdates();
    if (!services_.arguments.contains(QStringLiteral("-demo")))
        return;
    if (demoToolTimer_)
        demoToolTimer_->invalidate();
    demoToolTimer_ = services_.scheduler.scheduleRepeating(demoToolInterval, this, [this] {
        show(MonitorLevelerView::otherTool(tool_));
    });
}

void MonitorLevelerModel::disappear()
{
    services_.motion.stopUpdates();
    if (demoToolTimer_)
        demoToolTimer_->invalidate();
}

void MonitorLevelerModel::chooseSpeaker(const QString& speaker)
{
    if (selectedSpeaker_ != speaker) {
        selectedSpeaker_ = speaker;
        emit selectedSpeakerChanged();
    }
    services_.motion.updateSpeaker(speaker);
}

void MonitorLevelerModel::toggleLock()
{
    services_.motion.toggleLock();
    if (services_.motion.isLocked())
        services_.haptics.success();
}

void MonitorLevelerModel::fixTargetAtCurrentAngle()
{
    services_.motion.updateTargetToeIn(MonitorLevelerView::targetFromRoll(services_.motion.smoothedRoll()));
    services_.haptics.success();
}
