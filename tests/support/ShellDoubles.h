#pragma once

#include "ContentViewModel.h"
#include "TestDoubles/FakeAudioEngine.h"
#include "TestDoubles/FakeAudioSession.h"
#include "TestDoubles/FakeMicrophonePermission.h"
#include "TestDoubles/InlineTasks.h"
#include "TestDoubles/MemoryKeyValueStore.h"
#include "TestDoubles/MemoryPasteboard.h"
#include "TestDoubles/RecordingDesktopPrograms.h"
#include "TestDoubles/RecordingUrlOpener.h"
#include "TestDoubles/RecordingWindowCapture.h"
#include "TestDoubles/ScriptedHttpSession.h"
#include "TestDoubles/ScriptedMotionSource.h"
#include "TestDoubles/ScriptedServiceBrowser.h"

// Every platform piece a shell needs, as test doubles: no sensor unless asked
// for a scripted one, no sound server, no network interface unless a test
// lists some, and an HTTP session that only records.
struct ShellDoubles {
    explicit ShellDoubles(bool motionAvailable = false)
        : motionSource(motionAvailable)
    {
    }

    // The doubles, except a real HTTP session or real audio backends when given.
    ContentViewModel::Platform platform(Scheduler& scheduler, Haptics& haptics, QStringList arguments,
                                        HttpSession* realHttp = nullptr,
                                        const AudioEngineService::Backends* realAudio = nullptr)
    {
        arguments.prepend(QStringLiteral("/app"));
        return ContentViewModel::Platform{
            scheduler,
            haptics,
            motionSource,
            capture,
            realHttp ? *realHttp : http,
            browser,
            settings,
            arguments,
            realAudio ? *realAudio : AudioEngineService::Backends{audioSession, microphone, audioEngine, audioTasks},
            urlOpener,
            pasteboard,
            desktopPrograms,
            [this] { return interfaces; }};
    }

    ScriptedMotionSource motionSource;
    QList<HostDiscovery::InterfaceAddress> interfaces; // none: nothing to sweep
    RecordingWindowCapture capture;
    ScriptedHttpSession http;
    ScriptedServiceBrowser browser;
    MemoryKeyValueStore settings;
    FakeAudioSession audioSession;
    FakeMicrophonePermission microphone;
    FakeAudioEngine audioEngine;
    InlineTasks audioTasks;
    RecordingUrlOpener urlOpener;
    MemoryPasteboard pasteboard;
    RecordingDesktopPrograms desktopPrograms; // none installed
};
