#pragma once

#include "AudioEngineService.h"
#include "DesktopMicrophonePermission.h"
#include "EventLoopScheduler.h"
#include "QtAudioEngine.h"
#include "QtAudioSession.h"
#include "ThreadPoolTasks.h"

// The audio service on the real Qt Multimedia backends, a thread pool and the
// event loop's clock, as the app makes it.
struct RealAudioService {
    EventLoopScheduler scheduler;
    QtAudioSession session{scheduler};
    QtAudioEngine engine{session};
    DesktopMicrophonePermission permission;
    ThreadPoolTasks tasks;
    AudioEngineService service{{session, permission, engine, tasks}, scheduler};
};
