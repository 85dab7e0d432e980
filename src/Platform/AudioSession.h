#pragma once

#include <QString>

#include <functional>
#include <optional>

// The process's audio session: what the app uses audio for, the stream
// preferences it asks for, activation, and the notifications that tell it the
// audio route or its ownership of audio changed.
class AudioSession {
public:
    enum class Category { PlayAndRecord };
    enum class Mode { Measurement };
    static constexpr unsigned defaultToSpeaker = 8; // category option

    enum InterruptionType : unsigned { InterruptionEnded = 0, InterruptionBegan = 1 };
    enum RouteChangeReason : unsigned {
        UnknownReason = 0,
        NewDeviceAvailable = 1,
        OldDeviceUnavailable = 2,
        CategoryChange = 3,
        Override = 4,
    };

    // None on success, else the failure's localised description.
    using Outcome = std::optional<QString>;
    using InterruptionHandler = std::function<void(unsigned type)>;
    using RouteChangeHandler = std::function<void(unsigned reason)>;

    virtual ~AudioSession() = default;

    // Callable from any thread.
    virtual Outcome setCategory(Category category, Mode mode, unsigned options) = 0;
    virtual Outcome setPreferredSampleRate(double sampleRate) = 0;
    virtual Outcome setPreferredIOBufferDuration(double seconds) = 0;
    virtual Outcome setActive(bool active) = 0;

    // Main thread only. The handlers run on the main thread until stopObserving().
    virtual void observe(InterruptionHandler onInterruption, RouteChangeHandler onRouteChange) = 0;
    virtual void stopObserving() = 0;
};
