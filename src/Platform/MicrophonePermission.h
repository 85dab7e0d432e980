#pragma once

#include <functional>

// Whether the user lets the app record from the microphone.
class MicrophonePermission {
public:
    enum class State { Denied, Undetermined, Granted, Unknown };

    virtual ~MicrophonePermission() = default;

    virtual State recordPermission() const = 0;
    // Asks the user; `answer` may run on any thread, at any later time.
    virtual void requestRecordPermission(std::function<void(bool granted)> answer) = 0;
};
