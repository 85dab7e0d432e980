#pragma once

#include "Platform/TestDoubles/FakeAudioEngine.h"
#include "Platform/TestDoubles/VirtualScheduler.h"
#include "QmlHarness.h"
#include "SyntheticRoom.h"

#include <QTest>

#include <functional>

// The room tab's sweep as the microphone double hears it in a room of 0.5 s,
// block by block on the virtual clock, to the end of its tail; then the wait
// for the impulse response's analysis, which runs on a thread of its own,
// until `analysed` says it was published.
[[nodiscard]] inline bool hearRecordedRoom(FakeAudioEngine& engine, const std::function<bool()>& analysed)
{
    const std::vector<float> recording = SyntheticRoom::recordedRoom();
    for (std::size_t at = 0; at + 4096 <= recording.size(); at += 4096) {
        engine.deliver({recording.data() + at, 4096, 48000});
        QmlHarness::advance(4096.0 / 48000);
    }
    QmlHarness::advance(1.0);
    const bool published = QTest::qWaitFor(analysed, 10000);
    QmlHarness::scheduler().runPending();
    return published;
}
