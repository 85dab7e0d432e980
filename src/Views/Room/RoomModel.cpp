#include "Views/Room/RoomModel.h"

#include "Services/Audio/AudioEngineService.h"
#include "Views/Room/Room.h"

RoomModel::RoomModel(Services services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
    , calibrationFiles_(services_.audio)
{
    AudioEngineService* audio = &services_.audio;
    connect(audio, &AudioEngineService::isRecordingChanged, this, &RoomModel::recordingChanged);
    // Calibrating needs the monitoring, and no sweep.
    for (auto change : {&AudioEngineService::isRecordingChanged, &AudioEngineService::isSweepingChanged,
                        &AudioEngineService::soundLevelChanged})
        connect(audio, change, this, &RoomModel::soundLevelChanged);
    for (auto change : {&AudioEngineService::isSweepingChanged, &AudioEngineService::sweepProgressChanged,
                        &AudioEngineService::measuredSweepCurveChanged, &AudioEngineService::sweepRefusalChanged})
        connect(audio, change, this, &RoomModel::progressChanged);
    connect(audio, &AudioEngineService::selectedMicProfileChanged, this, &RoomModel::profileChanged);
}

bool RoomModel::isRecording() const { return services_.audio.isRecording(); }
StatusPillLook RoomModel::statusLook() const { return RoomView::statusLook(isRecording()); }
ActionButtonLook RoomModel::monitoringLook() const { return RoomView::monitoringLook(isRecording()); }
QString RoomModel::sweepTitle() const { return RoomView::sweepButtonTitle(services_.audio.isSweeping()); }

bool RoomModel::showsProgress() const
{
    const AudioEngineService& audio = services_.audio;
    return RoomView::showsProgress(audio.isSweeping(), audio.sweepProgress(), !audio.measuredSweepCurve().empty(),
                                   audio.sweepRefusal());
}

QString RoomModel::progressText() const
{
    const AudioEngineService& audio = services_.audio;
    return RoomView::progressText(audio.isSweeping(), audio.sweepProgress(), audio.sweepRefusal());
}

bool RoomModel::sweepRefused() const
{
    return !services_.audio.isSweeping() && !services_.audio.sweepRefusal().isEmpty();
}

bool RoomModel::canRemoveProfile() const
{
    const QString chosen = services_.audio.selectedMicProfile();
    return RoomView::canRemoveProfile(chosen, services_.audio.hasCalibration(chosen));
}

QVariantList RoomModel::weightingOptions() { return RoomView::weightingOptions(); }

QVariantList RoomModel::responseChartOptions() { return RoomView::responseChartOptions(); }

QVariantList RoomModel::fineSmoothingOptions() { return RoomView::fineSmoothingOptions(); }

QString RoomModel::soundLevelFigure() const
{
    return RoomView::soundLevelFigure(services_.audio.hasSoundLevel(), services_.audio.soundLevelFastText());
}

QString RoomModel::leqFigure() const
{
    return RoomView::leqFigure(services_.audio.hasSoundLevel(), services_.audio.soundLevelLeqText());
}

bool RoomModel::canCalibrateSoundLevel() const
{
    const AudioEngineService& audio = services_.audio;
    return RoomView::canCalibrateSoundLevel(audio.isRecording(), audio.isSweeping(), audio.isCalibratingSoundLevel());
}

QString RoomModel::calibrateTitle() const
{
    return RoomView::calibrateTitle(services_.audio.isCalibratingSoundLevel());
}

void RoomModel::appear()
{
    AudioEngineService& audio = services_.audio;
    audio.setMicrophoneProfile(audio.selectedMicProfile());
    audio.startLiveSpectrumMonitoring();
}

void RoomModel::disappear() { services_.audio.stopMonitoring(); }

void RoomModel::startSweep() { services_.audio.runSweepCapture(); }

void RoomModel::toggleMonitoring()
{
    using RoomView::MonitoringAction;
    switch (RoomView::monitoringAction(isRecording(), services_.arguments.contains(QStringLiteral("-demo")))) {
    case MonitoringAction::stop: services_.audio.stopMonitoring(); break;
    case MonitoringAction::startDemo: services_.audio.startDemoSpectrum(); break;
    case MonitoringAction::startLive: services_.audio.startLiveSpectrumMonitoring(); break;
    }
}
