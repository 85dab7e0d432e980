#pragma once

#include "Platform/TestDoubles/FakeAudioEngine.h"
#include "Platform/TestDoubles/FakeAudioSession.h"
#include "Platform/TestDoubles/FakeMicrophonePermission.h"
#include "Platform/TestDoubles/InlineTasks.h"
#include "Platform/TestDoubles/MemoryKeyValueStore.h"
#include "Platform/TestDoubles/MemoryPasteboard.h"
#include "Platform/TestDoubles/RecordingDesktopPrograms.h"
#include "Platform/TestDoubles/RecordingUrlOpener.h"
#include "Platform/TestDoubles/RecordingWindowCapture.h"
#include "Platform/TestDoubles/ScriptedHttpSession.h"
#include "Platform/TestDoubles/ScriptedMotionSource.h"
#include "Platform/TestDoubles/ScriptedServiceBrowser.h"
#include "Views/ContentViewModel.h"

#include <QTemporaryDir>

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
            [this] { return interfaces; },
            calibrations.path(),
            measurements.path()};
    }

    ScriptedMotionSource motionSource;
    QList<HostDiscovery::InterfaceAddress> interfaces; // none: nothing to scan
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
    QTemporaryDir calibrations;               // no imported microphone calibration
    QTemporaryDir measurements;               // no measurement kept
};
