#pragma once

#include <functional>

// Runs jobs off the main thread.
class BackgroundTasks {
public:
    virtual ~BackgroundTasks() = default;
    virtual void run(std::function<void()> job) = 0;
    // Blocks until every job started so far has finished.
    virtual void waitForIdle() = 0;
};
