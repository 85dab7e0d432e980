#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

class DesktopMotionSetting;

// The reduced-motion preference as it stands while the app runs: decided by
// VornMotionPreference::reduceMotion from the app's stored setting and the
// environment given here and the desktop's animation switch, followed as it
// changes.
class MotionPreference : public QObject {
    Q_OBJECT

public:
    MotionPreference(QVariant stored, QString environment, QObject* parent = nullptr);

    // Follows `desktop` from now on (its reports after this object is gone are dropped).
    void follow(DesktopMotionSetting& desktop);
    bool reduceMotion() const { return reduceMotion_; }

signals:
    void reduceMotionChanged();

private:
    void decide();

    QVariant stored_;
    QString environment_;
    std::optional<bool> desktopAnimations_;
    bool reduceMotion_ = false;
};
