#include "Views/Room/RoomModel.h"

#include "Services/Audio/AudioEngineService.h"
#include "Views/Room/Room.h"

RoomModel::RoomModel(Services services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
    , calibrationFiles_(*services_.audio.microphone())
{
    AudioEngineService* audio = &services_.audio;
    RoomSweep* sweep = audio->sweep();
    connect(audio, &AudioEngineService::isRecordingChanged, this, &RoomModel::recordingChanged);
    // Measuring the offset needs the monitoring, and no sweep.
    connect(audio, &AudioEngineService::isRecordingChanged, this, &RoomModel::soundLevelChanged);
    connect(sweep, &RoomSweep::runningChanged, this, &RoomModel::soundLevelChanged);
    connect(audio->soundLevel(), &LiveSoundLevel::changed, this, &RoomModel::soundLevelChanged);
    for (auto change : {&RoomSweep::runningChanged, &RoomSweep::progressChanged, &RoomSweep::curveChanged,
                        &RoomSweep::refusalChanged})
        connect(sweep, change, this, &RoomModel::progressChanged);
    connect(audio->microphone(), &MeasurementMicrophone::selectedProfileChanged, this, &RoomModel::profileChanged);
}

bool RoomModel::isRecording() const { return services_.audio.isRecording(); }
StatusPillLook RoomModel::statusLook() const { return RoomView::statusLook(isRecording()); }
ActionButtonLook RoomModel::monitoringLook() const { return RoomView::monitoringLook(isRecording()); }
QString RoomModel::sweepTitle() const { return RoomView::sweepButtonTitle(sweep().isRunning()); }

bool RoomModel::showsProgress() const
{
    const RoomSweep& sweep = this->sweep();
    return RoomView::showsProgress(sweep.isRunning(), sweep.progress(), !sweep.curve().empty(), sweep.refusal());
}

QString RoomModel::progressText() const
{
    const RoomSweep& sweep = this->sweep();
    return RoomView::progressText(sweep.isRunning(), sweep.progress(), sweep.refusal());
}

bool RoomModel::sweepRefused() const { return !sweep().isRunning() && !sweep().refusal().isEmpty(); }

bool RoomModel::canRemoveProfile() const
{
    const MeasurementMicrophone& microphone = *services_.audio.microphone();
    const QString chosen = microphone.selectedProfile();
    return RoomView::canRemoveProfile(chosen, microphone.hasCalibration(chosen));
}

QVariantList RoomModel::weightingOptions() { return RoomView::weightingOptions(); }

QVariantList RoomModel::responseChartOptions() { return RoomView::responseChartOptions(); }

QVariantList RoomModel::fineSmoothingOptions() { return RoomView::fineSmoothingOptions(); }

QVariantList RoomModel::monitorOptions() { return RoomView::monitorOptions(); }

QString RoomModel::soundLevelFigure() const
{
    const LiveSoundLevel& level = *services_.audio.soundLevel();
    return RoomView::soundLevelFigure(level.hasReading(), level.fastText());
}

QString RoomModel::leqFigure() const
{
    const LiveSoundLevel& level = *services_.audio.soundLevel();
    return RoomView::leqFigure(level.hasReading(), level.leqText());
}

bool RoomModel::canMeasureOffset() const
{
    return RoomView::canMeasureOffset(isRecording(), sweep().isRunning(),
                                      services_.audio.soundLevel()->isMeasuringOffset());
}

QString RoomModel::offsetRunTitle() const
{
    return RoomView::offsetRunTitle(services_.audio.soundLevel()->isMeasuringOffset());
}

void RoomModel::appear()
{
    AudioEngineService& audio = services_.audio;
    MeasurementMicrophone& microphone = *audio.microphone();
    microphone.setProfile(microphone.selectedProfile());
    audio.startLiveSpectrumMonitoring();
}

void RoomModel::disappear() { services_.audio.stopMonitoring(); }

void RoomModel::startSweep() { sweep().run(); }

void RoomModel::toggleMonitoring()
{
    using RoomView::MonitoringAction;
    switch (RoomView::monitoringAction(isRecording(), services_.arguments.contains(QStringLiteral("-demo")))) {
    case MonitoringAction::stop: services_.audio.stopMonitoring(); break;
    case MonitoringAction::startDemo: services_.audio.startDemoSpectrum(); break;
    case MonitoringAction::startLive: services_.audio.startLiveSpectrumMonitoring(); break;
    }
}
