#pragma once

#include "Services/Audio/AudioEngineService.h"
#include "Services/Correction/RoomCorrection.h"
#include "Services/Motion/MotionService.h"
#include "Services/Room/MeasurementHistory.h"
#include "Services/Studio/StudioService.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The services the shell owns, named in QML so that views can type the
// properties that hold them. Declared here because the services know nothing
// of QML; the app makes each once.

struct MotionServiceQmlType {
    Q_GADGET
    QML_FOREIGN(MotionService)
    QML_NAMED_ELEMENT(MotionService)
    QML_UNCREATABLE("made once by the app")
};

struct AudioEngineServiceQmlType {
    Q_GADGET
    QML_FOREIGN(AudioEngineService)
    QML_NAMED_ELEMENT(AudioEngineService)
    QML_UNCREATABLE("made once by the app")
};

struct LiveLoudnessQmlType {
    Q_GADGET
    QML_FOREIGN(LiveLoudness)
    QML_NAMED_ELEMENT(LiveLoudness)
    QML_UNCREATABLE("made by the audio service")
};

struct LiveSoundLevelQmlType {
    Q_GADGET
    QML_FOREIGN(LiveSoundLevel)
    QML_NAMED_ELEMENT(LiveSoundLevel)
    QML_UNCREATABLE("made by the audio service")
};

struct MeasurementMicrophoneQmlType {
    Q_GADGET
    QML_FOREIGN(MeasurementMicrophone)
    QML_NAMED_ELEMENT(MeasurementMicrophone)
    QML_UNCREATABLE("made by the audio service")
};

struct RoomSweepQmlType {
    Q_GADGET
    QML_FOREIGN(RoomSweep)
    QML_NAMED_ELEMENT(RoomSweep)
    QML_UNCREATABLE("made by the audio service")
};

struct MonitorArrivalsQmlType {
    Q_GADGET
    QML_FOREIGN(MonitorArrivals)
    QML_NAMED_ELEMENT(MonitorArrivals)
    QML_UNCREATABLE("made by the room's sweep")
};

struct RoomCorrectionQmlType {
    Q_GADGET
    QML_FOREIGN(RoomCorrection)
    QML_NAMED_ELEMENT(RoomCorrection)
    QML_UNCREATABLE("made once by the app")
};

struct StudioServiceQmlType {
    Q_GADGET
    QML_FOREIGN(StudioService)
    QML_NAMED_ELEMENT(StudioService)
    QML_UNCREATABLE("made once by the app")
};

struct MeasurementHistoryQmlType {
    Q_GADGET
    QML_FOREIGN(MeasurementHistory)
    QML_NAMED_ELEMENT(MeasurementHistory)
    QML_UNCREATABLE("made once by the app")
};

struct MonitorLevelsQmlType {
    Q_GADGET
    QML_FOREIGN(MonitorLevels)
    QML_NAMED_ELEMENT(MonitorLevels)
    QML_UNCREATABLE("made by the audio service")
};
