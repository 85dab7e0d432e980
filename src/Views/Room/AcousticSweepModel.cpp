#include "Views/Room/AcousticSweepModel.h"

#include "Services/AudioEngineService.h"
#include "Views/Room/AcousticSweep.h"

AcousticSweepModel::AcousticSweepModel(Services services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
    , calibrationFiles_(services_.audio)
{
    AudioEngineService* audio = &services_.audio;
    connect(audio, &AudioEngineService::isRecordingChanged, this, &AcousticSweepModel::recordingChanged);
    // Calibrating needs the monitoring, and no sweep.
    for (auto change : {&AudioEngineService::isRecordingChanged, &AudioEngineService::isSweepingChanged,
                        &AudioEngineService::soundLevelChanged})
        connect(audio, change, this, &AcousticSweepModel::soundLevelChanged);
    for (auto change : {&AudioEngineService::isSweepingChanged, &AudioEngineService::sweepProgressChanged,
                        &AudioEngineService::measuredSweepCurveChanged, &AudioEngineService::sweepRefusalChanged})
        connect(audio, change, this, &AcousticSweepModel::progressChanged);
    connect(audio, &AudioEngineService::selectedMicProfileChanged, this, &AcousticSweepModel::profileChanged);
}

bool AcousticSweepModel::isRecording() const { return services_.audio.isRecording(); }
StatusPillLook AcousticSweepModel::statusLook() const { return AcousticSweepView::statusLook(isRecording()); }
ActionButtonLook AcousticSweepModel::monitoringLook() const { return AcousticSweepView::monitoringLook(isRecording()); }
QString AcousticSweepModel::sweepTitle() const
{
    return AcousticSweepView::sweepButtonTitle(services_.audio.isSweeping());
}

bool AcousticSweepModel::showsProgress() const
{
    const AudioEngineService& audio = services_.audio;
    return AcousticSweepView::showsProgress(audio.isSweeping(), audio.sweepProgress(),
                                            !audio.measuredSweepCurve().empty(), audio.sweepRefusal());
}

QString AcousticSweepModel::progressText() const
{
    const AudioEngineService& audio = services_.audio;
    return AcousticSweepView::progressText(audio.isSweeping(), audio.sweepProgress(), audio.sweepRefusal());
}

bool AcousticSweepModel::sweepRefused() const
{
    return !services_.audio.isSweeping() && !services_.audio.sweepRefusal().isEmpty();
}

bool AcousticSweepModel::canRemoveProfile() const
{
    const QString chosen = services_.audio.selectedMicProfile();
    return AcousticSweepView::canRemoveProfile(chosen, services_.audio.hasCalibration(chosen));
}

QVariantList AcousticSweepModel::weightingOptions() { return AcousticSweepView::weightingOptions(); }

QVariantList AcousticSweepModel::responseChartOptions() { return AcousticSweepView::responseChartOptions(); }

QVariantList AcousticSweepModel::fineSmoothingOptions() { return AcousticSweepView::fineSmoothingOptions(); }

QString AcousticSweepModel::soundLevelFigure() const
{
    return AcousticSweepView::soundLevelFigure(services_.audio.hasSoundLevel(), services_.audio.soundLevelFastText());
}

QString AcousticSweepModel::leqFigure() const
{
    return AcousticSweepView::leqFigure(services_.audio.hasSoundLevel(), services_.audio.soundLevelLeqText());
}

bool AcousticSweepModel::canCalibrateSoundLevel() const
{
    const AudioEngineService& audio = services_.audio;
    return AcousticSweepView::canCalibrateSoundLevel(audio.isRecording(), audio.isSweeping(),
                                                     audio.isCalibratingSoundLevel());
}

QString AcousticSweepModel::calibrateTitle() const
{
    return AcousticSweepView::calibrateTitle(services_.audio.isCalibratingSoundLevel());
}

void AcousticSweepModel::appear()
{
    AudioEngineService& audio = services_.audio;
    audio.setMicrophoneProfile(audio.selectedMicProfile());
    audio.startLiveSpectrumMonitoring();
}

void AcousticSweepModel::disappear() { services_.audio.stopMonitoring(); }

void AcousticSweepModel::startSweep() { services_.audio.runSweepCapture(); }

void AcousticSweepModel::toggleMonitoring()
{
    using AcousticSweepView::MonitoringAction;
    switch (AcousticSweepView::monitoringAction(isRecording(), services_.arguments.contains(QStringLiteral("-demo")))) {
    case MonitoringAction::stop: services_.audio.stopMonitoring(); break;
    case MonitoringAction::startDemo: services_.audio.startDemoSpectrum(); break;
    case MonitoringAction::startLive: services_.audio.startLiveSpectrumMonitoring(); break;
    }
}
