#pragma once

#include "Services/Motion/MotionService.h"

#include <QObject>
#include <QPointer>
#include <QString>

// What the two leveler tools' models share: they read the motion service
// for the speaker chosen on the screen, and tell their views when anything
// they show may have changed.
class LevelerToolModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(MotionService* motion READ motion WRITE setMotion NOTIFY inputsChanged)
    Q_PROPERTY(QString selectedSpeaker READ selectedSpeaker WRITE setSelectedSpeaker NOTIFY inputsChanged)

public:
    MotionService* motion() const { return motion_; }
    void setMotion(MotionService* motion);
    QString selectedSpeaker() const { return selectedSpeaker_; }
    void setSelectedSpeaker(const QString& speaker) { setInput(selectedSpeaker_, speaker); }

signals:
    void inputsChanged();
    void readingChanged();

protected:
    explicit LevelerToolModel(QObject* parent = nullptr);

    // An input or a value of the motion service changed.
    virtual void update() { emit readingChanged(); }

    template <typename T>
    void setInput(T& field, const T& value)
    {
        if (field == value)
            return;
        field = value;
        emit inputsChanged();
        update();
    }

    QPointer<MotionService> motion_;
    QString selectedSpeaker_ = QStringLiteral("left");
};
