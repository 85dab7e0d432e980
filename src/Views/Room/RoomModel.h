#pragma once

#include "Services/Audio/AudioEngineService.h"
#include "Views/Components/ActionButtonLook.h"
#include "Views/Components/StatusPillLook.h"
#include "Views/Room/CalibrationFilesModel.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The room measurement screen's own state and actions: monitoring while
// shown, the sweep and the monitoring button, the microphone card's and the
// sound level card's decisions, and the texts and looks that follow the
// audio service. The choices themselves (input, channel, profile,
// weighting) are the microphone's and the sound level's, which remember them.
class RoomModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the shell for each screen")
    Q_PROPERTY(AudioEngineService* audio READ audio CONSTANT)
    Q_PROPERTY(StatusPillLook statusLook READ statusLook NOTIFY recordingChanged)
    Q_PROPERTY(ActionButtonLook monitoringLook READ monitoringLook NOTIFY recordingChanged)
    Q_PROPERTY(QString sweepTitle READ sweepTitle NOTIFY progressChanged)
    Q_PROPERTY(bool showsProgress READ showsProgress NOTIFY progressChanged)
    Q_PROPERTY(QString progressText READ progressText NOTIFY progressChanged)
    // The sweep ran to its end and measured nothing: its text is a warning.
    Q_PROPERTY(bool sweepRefused READ sweepRefused NOTIFY progressChanged)
    Q_PROPERTY(bool canRemoveProfile READ canRemoveProfile NOTIFY profileChanged)
    Q_PROPERTY(CalibrationFilesModel* calibrationFiles READ calibrationFiles CONSTANT)
    Q_PROPERTY(QVariantList weightingOptions READ weightingOptions CONSTANT)
    Q_PROPERTY(QVariantList responseChartOptions READ responseChartOptions CONSTANT)
    Q_PROPERTY(QVariantList fineSmoothingOptions READ fineSmoothingOptions CONSTANT)
    Q_PROPERTY(QVariantList monitorOptions READ monitorOptions CONSTANT)
    Q_PROPERTY(QVariantList correctionTargetOptions READ correctionTargetOptions CONSTANT)
    Q_PROPERTY(QVariantList correctionRangeOptions READ correctionRangeOptions CONSTANT)
    Q_PROPERTY(QVariantList correctionFilterOptions READ correctionFilterOptions CONSTANT)
    Q_PROPERTY(QString soundLevelFigure READ soundLevelFigure NOTIFY soundLevelChanged)
    Q_PROPERTY(QString leqFigure READ leqFigure NOTIFY soundLevelChanged)
    Q_PROPERTY(bool canMeasureOffset READ canMeasureOffset NOTIFY soundLevelChanged)
    Q_PROPERTY(QString offsetRunTitle READ offsetRunTitle NOTIFY soundLevelChanged)

public:
    struct Services {
        AudioEngineService& audio;
        QStringList arguments;
    };

    explicit RoomModel(Services services, QObject* parent = nullptr);

    AudioEngineService* audio() const { return &services_.audio; }

    StatusPillLook statusLook() const;
    ActionButtonLook monitoringLook() const;
    QString sweepTitle() const;
    bool showsProgress() const;
    QString progressText() const;
    bool sweepRefused() const;
    bool canRemoveProfile() const;
    CalibrationFilesModel* calibrationFiles() { return &calibrationFiles_; }
    static QVariantList weightingOptions();
    static QVariantList responseChartOptions();
    static QVariantList fineSmoothingOptions();
    static QVariantList monitorOptions();
    static QVariantList correctionTargetOptions();
    static QVariantList correctionRangeOptions();
    static QVariantList correctionFilterOptions();
    QString soundLevelFigure() const;
    QString leqFigure() const;
    bool canMeasureOffset() const;
    QString offsetRunTitle() const;

    // Shown: live monitoring of the microphone, and a calibration that
    // could not be read is read again.
    Q_INVOKABLE void appear();
    // Removed: monitoring stops, and a running sweep or the monitors' noise with it.
    Q_INVOKABLE void disappear();
    Q_INVOKABLE void startSweep();
    Q_INVOKABLE void toggleMonitoring();

signals:
    void recordingChanged();
    void progressChanged();
    void profileChanged();
    void soundLevelChanged();

private:
    bool isRecording() const;
    RoomSweep& sweep() const { return *services_.audio.sweep(); }

    Services services_;
    CalibrationFilesModel calibrationFiles_;
};
