#pragma once

#include "Services/AudioEngineService.h"
#include "Services/MotionService.h"
#include "Services/NetworkSyncService.h"
#include "Services/RoomMeasurements.h"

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

struct NetworkSyncServiceQmlType {
    Q_GADGET
    QML_FOREIGN(NetworkSyncService)
    QML_NAMED_ELEMENT(NetworkSyncService)
    QML_UNCREATABLE("made once by the app")
};

struct RoomMeasurementsQmlType {
    Q_GADGET
    QML_FOREIGN(RoomMeasurements)
    QML_NAMED_ELEMENT(RoomMeasurements)
    QML_UNCREATABLE("made once by the app")
};
