#pragma once

#include "Platform/DesktopMicrophonePermission.h"
#include "Platform/EventLoopScheduler.h"
#include "Platform/QtAudioEngine.h"
#include "Platform/QtAudioSession.h"
#include "Platform/TestDoubles/MemoryKeyValueStore.h"
#include "Platform/ThreadPoolTasks.h"
#include "Services/Audio/AudioEngineService.h"

#include <QTemporaryDir>

// The audio service on the real Qt Multimedia backends, a thread pool and the
// event loop's clock, as the app makes it.
struct RealAudioService {
    EventLoopScheduler scheduler;
    QtAudioSession session{scheduler};
    QtAudioEngine engine{session};
    DesktopMicrophonePermission permission;
    ThreadPoolTasks tasks;
    MemoryKeyValueStore settings;
    QTemporaryDir calibrations;
    AudioEngineService service{{session, permission, engine, tasks}, scheduler, {settings, calibrations.path()}};
};
