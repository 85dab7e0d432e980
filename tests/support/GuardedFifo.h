#pragma once

#include <QFile>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A named pipe for code that must never open it, since opening one for
// reading waits for a writer. A guard thread stands in for that writer once
// `patience` has passed: it opens the pipe for writing and closes it, so that
// a reader stuck in the open goes on and reads an end of file, the test
// fails instead of hanging, and fired() says what happened.
class GuardedFifo {
public:
    explicit GuardedFifo(QString path, std::chrono::milliseconds patience = std::chrono::seconds(10))
        : path_(std::move(path))
        , made_(::mkfifo(QFile::encodeName(path_).constData(), 0600) == 0)
        , guard_([this, patience] { guard(patience); })
    {
    }
    ~GuardedFifo() { stop(); }
    GuardedFifo(const GuardedFifo&) = delete;
    GuardedFifo& operator=(const GuardedFifo&) = delete;

    bool made() const { return made_; }
    const QString& path() const { return path_; }
    // Stops the guard: true when a reader had to be let go.
    bool fired()
    {
        stop();
        return fired_;
    }

private:
    void stop()
    {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        woken_.notify_all();
        if (guard_.joinable())
            guard_.join();
    }

    void guard(std::chrono::milliseconds patience)
    {
        std::unique_lock lock(mutex_);
        if (woken_.wait_for(lock, patience, [this] { return stopping_; }))
            return;
        // Without a reader the open fails at once (ENXIO): try until one comes or the test ends.
        while (!woken_.wait_for(lock, std::chrono::milliseconds(50), [this] { return stopping_; })) {
            const int fd = ::open(QFile::encodeName(path_).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                fired_ = true;
                ::close(fd);
            }
        }
    }

    QString path_;
    bool made_;
    std::mutex mutex_;
    std::condition_variable woken_;
    bool stopping_ = false;
    bool fired_ = false;
    std::thread guard_;
};
