#pragma once

#include "HttpExchange.h"

#include <condition_variable>
#include <deque>
#include <mutex>

// The events the panels follow (Server-Sent Events): each is published once
// and fanned out to every open stream. A stream waits on its connection's
// own thread; with nothing to say for `keepAliveMs` it sends a comment, so a
// dead connection is noticed and a live one never times out.
class ServerEvents {
public:
    explicit ServerEvents(int keepAliveMs = 5000);

    void publish(const QByteArray& name, const QByteArray& data);
    // A stream that starts with `greeting` (the state so far), then follows.
    std::shared_ptr<ReplyStream> subscribe(QByteArray greeting);
    // Ends every stream, now and later: before the listener stops.
    void close();

    static QByteArray format(const QByteArray& name, const QByteArray& data);

private:
    class Stream;

    const int m_keepAliveMs;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    quint64 m_sequence = 0;
    std::deque<QByteArray> m_recent; // the last events, the newest at the back
    bool m_closed = false;
};
