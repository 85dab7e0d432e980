#pragma once

#include "Platform/TestDoubles/FakeAudioEngine.h"
#include "Platform/TestDoubles/FakeAudioSession.h"
#include "Platform/TestDoubles/FakeMicrophonePermission.h"
#include "Platform/TestDoubles/MemoryKeyValueStore.h"
#include "Platform/TestDoubles/VirtualScheduler.h"
#include "Services/Audio/AudioEngineService.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// The audio service over test doubles on a virtual clock; `Tasks` runs its
// background jobs (at once, or held until the test runs them).
template <typename Tasks>
class AudioServiceFixture : public testing::Test {
protected:
    AudioServiceFixture() { makeService(); }

    // A new service over the same doubles, replacing the current one.
    void makeService()
    {
        service.reset();
        service =
            std::make_unique<AudioEngineService>(AudioEngineService::Backends{session, permission, engine, tasks},
                                                 scheduler, AudioEngineService::Storage{settings, calibrations.path()});
    }

    VirtualScheduler scheduler;
    FakeAudioSession session;
    FakeMicrophonePermission permission;
    FakeAudioEngine engine;
    Tasks tasks;
    MemoryKeyValueStore settings; // outlives each service made over it, as does
    QTemporaryDir calibrations;   // the folder of imported calibration files
    std::unique_ptr<AudioEngineService> service;
};
