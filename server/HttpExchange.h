#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// One request as the studio server's routes see it: whole, its body within
// the daemon's limit, and where it came from.
struct IncomingRequest {
    QByteArray method;
    QByteArray path; // percent-decoded, without the query
    QByteArray body;
    QByteArray userAgent;
    QString clientAddress; // IPv4-mapped addresses read as IPv4
    QString localAddress;  // the address the client reached
    bool fromThisMachine = false;
};

// A body written while it is sent (Server-Sent Events). The daemon calls
// next() on the connection's own thread, so it may wait; it returns bytes to
// send, or nothing once the stream has ended.
class ReplyStream {
public:
    virtual ~ReplyStream() = default;
    virtual std::optional<QByteArray> next() = 0;
};

struct Reply {
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    std::vector<std::pair<QByteArray, QByteArray>> headers;
    std::shared_ptr<ReplyStream> stream; // when set, the body comes from it

    static Reply json(int status, const QByteArray& body);
    // {"error": text}
    static Reply error(int status, const QString& text);
};

using RequestHandler = std::function<Reply(const IncomingRequest&)>;
