#pragma once

#include "AudioEngineService.h"
#include "TestDoubles/FakeAudioEngine.h"
#include "TestDoubles/FakeAudioSession.h"
#include "TestDoubles/FakeMicrophonePermission.h"
#include "TestDoubles/VirtualScheduler.h"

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
        service = std::make_unique<AudioEngineService>(AudioEngineService::Backends{session, permission, engine, tasks},
                                                       scheduler);
    }

    VirtualScheduler scheduler;
    FakeAudioSession session;
    FakeMicrophonePermission permission;
    FakeAudioEngine engine;
    Tasks tasks;
    std::unique_ptr<AudioEngineService> service;
};
