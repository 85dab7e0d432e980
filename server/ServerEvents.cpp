#include "ServerEvents.h"

#include <chrono>

namespace {
// A stream further behind than this skips to the newest events: only the
// latest angles matter, and a stalled browser must not hold memory.
constexpr std::size_t keptEvents = 64;
} // namespace

class ServerEvents::Stream : public ReplyStream {
public:
    Stream(ServerEvents& events, QByteArray greeting, quint64 seen)
        : m_events(events)
        , m_greeting(std::move(greeting))
        , m_seen(seen)
    {
    }

    std::optional<QByteArray> next() override
    {
        if (!m_greeting.isEmpty())
            return std::exchange(m_greeting, {});
        std::unique_lock lock(m_events.m_mutex);
        const bool woken = m_events.m_changed.wait_for(lock, std::chrono::milliseconds(m_events.m_keepAliveMs), [&] {
            return m_events.m_closed || m_events.m_sequence > m_seen;
        });
        if (m_events.m_closed)
            return std::nullopt;
        if (!woken)
            return QByteArray(": sigue\n\n");
        const quint64 missed = std::min<quint64>(m_events.m_sequence - m_seen, m_events.m_recent.size());
        QByteArray bytes;
        for (auto event = m_events.m_recent.end() - static_cast<std::ptrdiff_t>(missed);
             event != m_events.m_recent.end(); ++event)
            bytes += *event;
        m_seen = m_events.m_sequence;
        return bytes;
    }

private:
    ServerEvents& m_events;
    QByteArray m_greeting;
    quint64 m_seen;
};

ServerEvents::ServerEvents(int keepAliveMs)
    : m_keepAliveMs(keepAliveMs)
{
}

QByteArray ServerEvents::format(const QByteArray& name, const QByteArray& data)
{
    // One data line: the JSON is compact, so it holds no line break.
    return "event: " + name + "\ndata: " + data + "\n\n";
}

void ServerEvents::publish(const QByteArray& name, const QByteArray& data)
{
    {
        std::lock_guard lock(m_mutex);
        m_recent.push_back(format(name, data));
        if (m_recent.size() > keptEvents)
            m_recent.pop_front();
        ++m_sequence;
    }
    m_changed.notify_all();
}

std::shared_ptr<ReplyStream> ServerEvents::subscribe(QByteArray greeting)
{
    std::lock_guard lock(m_mutex);
    // The browser reconnects after 2 s when the stream breaks.
    return std::make_shared<Stream>(*this, "retry: 2000\n\n" + greeting, m_sequence);
}

void ServerEvents::close()
{
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
    }
    m_changed.notify_all();
}
