#pragma once

#include "HttpExchange.h"

#include <QHostAddress>

#include <optional>

struct MHD_Daemon;

// The studio server's HTTP listener, on GNU libmicrohttpd. Each connection has
// a thread of its own, so a slow or silent client never delays another, and
// an event stream may wait for its next event. What a hostile network can
// make it hold is bounded by `Limits`.
class HttpDaemon {
public:
    struct Limits {
        int headerBytes = 16 * 1024;   // request line and headers together
        int bodyBytes = 1024 * 1024;   // larger bodies are answered 413
        int idleSeconds = 10;          // a connection silent this long is closed
        int connections = 64;          // at once, from everyone
        int connectionsPerClient = 16; // at once, from one address
    };

    HttpDaemon(RequestHandler handler, Limits limits);
    ~HttpDaemon();
    HttpDaemon(const HttpDaemon&) = delete;
    HttpDaemon& operator=(const HttpDaemon&) = delete;

    // Listens on `address` (every address, IPv4 and IPv6, when null) and
    // `port` (any free one when 0). The reason in words when it cannot.
    std::optional<QString> start(const QHostAddress& address, quint16 port);
    // Closes the listener and waits for every connection's thread to end;
    // streams must end by themselves first (see ReplyStream).
    void stop();
    quint16 port() const;

    const Limits& limits() const { return m_limits; }
    const RequestHandler& handler() const { return m_handler; }

private:
    RequestHandler m_handler;
    Limits m_limits;
    MHD_Daemon* m_daemon = nullptr;
};
