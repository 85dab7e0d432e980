#pragma once

#include "Views/Leveler/MonitorLeveler.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

class Haptics;
class MotionService;
class MotionStreamThrottle;
class StudioService;
class RepeatingTimer;
class Scheduler;

// The leveler screen's own state and actions. It lives as long as the
// screen: the tool and the speaker shown start afresh on every visit, while
// the motion service keeps the speaker it was last given. From creation on,
// it streams the motion to the studio server, throttled, with the speaker
// the screen shows.
class MonitorLevelerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the shell for each screen")
    Q_PROPERTY(MotionService* motion READ motion CONSTANT)
    Q_PROPERTY(StudioService* network READ network CONSTANT)
    Q_PROPERTY(QVariantList toolOptions READ toolOptions CONSTANT)
    Q_PROPERTY(QVariantList speakerOptions READ speakerOptions CONSTANT)
    // The raw value of the tool shown; a write of any other text is ignored.
    Q_PROPERTY(QString tool READ tool WRITE setTool NOTIFY toolChanged)
    Q_PROPERTY(bool showsReticle READ showsReticle NOTIFY toolChanged)
    // Without motion, or while the sensor gives no readings, the screen
    // explains why instead of showing a still tool.
    Q_PROPERTY(bool showsTool READ showsTool NOTIFY motionNoticeChanged)
    Q_PROPERTY(QString noMotionTitle READ noMotionTitle NOTIFY motionNoticeChanged)
    Q_PROPERTY(QString noMotionHint READ noMotionHint NOTIFY motionNoticeChanged)
    Q_PROPERTY(QString hint READ hint NOTIFY toolChanged)
    Q_PROPERTY(QString selectedSpeaker READ selectedSpeaker NOTIFY selectedSpeakerChanged)
    Q_PROPERTY(StatusPillLook statusLook READ statusLook NOTIFY statusChanged)
    Q_PROPERTY(ActionButtonLook lockLook READ lockLook NOTIFY lockChanged)

public:
    struct Services {
        MotionService& motion;
        StudioService& network;
        Scheduler& scheduler;
        Haptics& haptics;
        QStringList arguments;
    };

    static constexpr double demoToolInterval = 3.0;

    explicit MonitorLevelerModel(Services services, QObject* parent = nullptr);
    ~MonitorLevelerModel() override;

    MotionService* motion() const { return &services_.motion; }
    StudioService* network() const { return &services_.network; }
    static QVariantList toolOptions();
    static QVariantList speakerOptions();

    MonitorLevelerView::Tool currentTool() const { return tool_; }
    QString tool() const { return MonitorLevelerView::rawValue(tool_); }
    void setTool(const QString& rawValue);
    bool showsReticle() const { return tool_ == MonitorLevelerView::Tool::gyro; }
    QString hint() const { return MonitorLevelerView::hint(tool_); }
    bool showsTool() const { return !motionNotice(); }
    QString noMotionTitle() const;
    QString noMotionHint() const;
    QString selectedSpeaker() const { return selectedSpeaker_; }

    StatusPillLook statusLook() const;
    ActionButtonLook lockLook() const;

    // The screen is shown: motion updates start; with "-demo" the tool
    // alternates every 3 s until the screen goes.
    Q_INVOKABLE void appear();
    // The screen is removed: motion updates stop.
    Q_INVOKABLE void disappear();
    // The speaker toggle's change: the screen and the motion service follow.
    Q_INVOKABLE void chooseSpeaker(const QString& speaker);
    // The lock button; locking ends with the success haptic.
    Q_INVOKABLE void toggleLock();
    // The target button: the current roll's magnitude, at most 45, becomes
    // the toe-in target.
    Q_INVOKABLE void fixTargetAtCurrentAngle();

signals:
    void toolChanged();
    void selectedSpeakerChanged();
    void statusChanged();
    void lockChanged();
    void motionNoticeChanged();

private:
    void show(MonitorLevelerView::Tool tool);
    std::optional<MonitorLevelerView::MotionNotice> motionNotice() const;

    Services services_;
    MonitorLevelerView::Tool tool_;
    QString selectedSpeaker_ = QStringLiteral("left");
    std::shared_ptr<RepeatingTimer> demoToolTimer_;
    std::unique_ptr<MotionStreamThrottle> stream_;
};
