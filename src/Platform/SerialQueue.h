#pragma once

#include <QString>
#include <QThread>

#include <functional>

// A named serial work queue: one thread running one job at a time, in order.
class SerialQueue {
public:
    explicit SerialQueue(const QString& name);
    // Runs the jobs already queued, then stops the thread.
    ~SerialQueue();

    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    QString name() const { return thread_.objectName(); }
    // An object living on the queue's thread: the parent for objects (timers,
    // sensors) whose events must be handled on the queue.
    QObject* context() const { return context_; }

    void async(std::function<void()> job);
    // Runs `job` on the queue and waits for it. Never call from the queue itself.
    void sync(std::function<void()> job);

private:
    QThread thread_;
    QObject* context_;
};
