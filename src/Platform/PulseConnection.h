#pragma once

#include <chrono>
#include <functional>

struct pa_context;
struct pa_threaded_mainloop;

// A libpulse context on a mainloop thread of its own, connected to the
// session's sound server (never one spawned for it). Every wait is bounded by
// a deadline, so a server that stops answering cannot hang the caller.
// Call from one thread other than the mainloop's.
class PulseConnection {
public:
    static constexpr std::chrono::milliseconds replyTimeout{2000};

    // Holds the mainloop lock, which every libpulse call on the context needs.
    class Lock {
    public:
        explicit Lock(const PulseConnection& connection);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        pa_threaded_mainloop* mainloop_;
    };

    PulseConnection();
    ~PulseConnection();
    PulseConnection(const PulseConnection&) = delete;
    PulseConnection& operator=(const PulseConnection&) = delete;

    // Connects and waits until the context is ready; false when it failed.
    bool open();
    pa_context* context() const { return context_; }

    // With the lock held: sleeps until `done` holds or replyTimeout passes;
    // returns `done`. Callbacks that change what `done` reads call wake().
    bool waitUntil(const std::function<bool()>& done) const;
    // From a callback on the mainloop thread.
    void wake() const;

private:
    pa_threaded_mainloop* mainloop_;
    pa_context* context_;
};
