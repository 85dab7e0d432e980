#include "HttpDaemon.h"

#include <microhttpd.h>

#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// What one request gathers between the library's calls.
struct Gathering {
    QByteArray body;
};

struct StreamReader {
    std::shared_ptr<ReplyStream> stream;
    QByteArray pending;
};

QHostAddress plainAddress(const sockaddr* address)
{
    const QHostAddress host(address);
    bool mapped = false;
    const quint32 ipv4 = host.toIPv4Address(&mapped);
    return mapped ? QHostAddress(ipv4) : host;
}

QString localAddressOf(MHD_Connection* connection)
{
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
    sockaddr_storage local{};
    socklen_t length = sizeof local;
    if (!info || getsockname(info->connect_fd, reinterpret_cast<sockaddr*>(&local), &length) != 0)
        return {};
    return plainAddress(reinterpret_cast<const sockaddr*>(&local)).toString();
}

ssize_t readStream(void* closure, uint64_t, char* buffer, size_t max)
{
    auto* reader = static_cast<StreamReader*>(closure);
    if (reader->pending.isEmpty()) {
        std::optional<QByteArray> next = reader->stream->next();
        if (!next)
            return MHD_CONTENT_READER_END_OF_STREAM;
        reader->pending = std::move(*next);
    }
    const size_t count = std::min<size_t>(max, static_cast<size_t>(reader->pending.size()));
    std::memcpy(buffer, reader->pending.constData(), count);
    reader->pending.remove(0, static_cast<qsizetype>(count));
    return static_cast<ssize_t>(count);
}

MHD_Result queue(MHD_Connection* connection, const Reply& reply)
{
    MHD_Response* response =
        reply.stream
            ? MHD_create_response_from_callback(MHD_SIZE_UNKNOWN, 4096, readStream, new StreamReader{reply.stream, {}},
                                                [](void* closure) { delete static_cast<StreamReader*>(closure); })
            : MHD_create_response_from_buffer(static_cast<size_t>(reply.body.size()),
                                              const_cast<char*>(reply.body.constData()), MHD_RESPMEM_MUST_COPY);
    if (!response)
        return MHD_NO;
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, reply.contentType.constData());
    MHD_add_response_header(response, "X-Content-Type-Options", "nosniff");
    for (const auto& [name, value] : reply.headers)
        MHD_add_response_header(response, name.constData(), value.constData());
    const MHD_Result queued = MHD_queue_response(connection, static_cast<unsigned>(reply.status), response);
    MHD_destroy_response(response);
    return queued;
}

// Answered before the body is read (its announced length is too large); the
// connection then closes.
MHD_Result refuseLargeBody(MHD_Connection* connection, int limit)
{
    Reply reply = Reply::error(413, QStringLiteral("el cuerpo supera %1 bytes").arg(limit));
    reply.headers.emplace_back("Connection", "close");
    return queue(connection, reply);
}

IncomingRequest incoming(MHD_Connection* connection, const char* url, const char* method, QByteArray body)
{
    IncomingRequest request;
    request.method = method;
    request.path = url;
    request.body = std::move(body);
    request.userAgent = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_USER_AGENT);
    if (const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS)) {
        const QHostAddress client = plainAddress(info->client_addr);
        request.clientAddress = client.toString();
        request.fromThisMachine = client.isLoopback();
    }
    request.localAddress = localAddressOf(connection);
    return request;
}

MHD_Result onRequest(void* closure, MHD_Connection* connection, const char* url, const char* method, const char*,
                     const char* upload, size_t* uploadSize, void** state)
{
    const auto* daemon = static_cast<const HttpDaemon*>(closure);
    const int limit = daemon->limits().bodyBytes;
    auto* gathering = static_cast<Gathering*>(*state);
    if (!gathering) {
        *state = gathering = new Gathering;
        const char* length = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
        if (length && std::strtoull(length, nullptr, 10) > static_cast<unsigned long long>(limit))
            return refuseLargeBody(connection, limit);
        return MHD_YES;
    }
    if (*uploadSize > 0) {
        // A body without a length (chunked) that grows past the limit: the
        // library takes no answer in the middle of a body, so the connection
        // is closed.
        if (static_cast<size_t>(gathering->body.size()) + *uploadSize > static_cast<size_t>(limit))
            return MHD_NO;
        gathering->body.append(upload, static_cast<qsizetype>(*uploadSize));
        *uploadSize = 0;
        return MHD_YES;
    }
    return queue(connection, daemon->handler()(incoming(connection, url, method, std::move(gathering->body))));
}

void onCompleted(void*, MHD_Connection*, void** state, MHD_RequestTerminationCode)
{
    delete static_cast<Gathering*>(*state);
    *state = nullptr;
}

} // namespace

HttpDaemon::HttpDaemon(RequestHandler handler, Limits limits)
    : m_handler(std::move(handler))
    , m_limits(limits)
{
}

HttpDaemon::~HttpDaemon() { stop(); }

std::optional<QString> HttpDaemon::start(const QHostAddress& address, quint16 port)
{
    sockaddr_in ipv4{};
    sockaddr_in6 ipv6{};
    const sockaddr* bindTo = nullptr;
    unsigned flags = MHD_USE_AUTO | MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_THREAD_PER_CONNECTION;
    if (address.protocol() == QAbstractSocket::IPv4Protocol) {
        ipv4.sin_family = AF_INET;
        ipv4.sin_port = htons(port);
        ipv4.sin_addr.s_addr = htonl(address.toIPv4Address());
        bindTo = reinterpret_cast<const sockaddr*>(&ipv4);
    } else if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        ipv6.sin6_family = AF_INET6;
        ipv6.sin6_port = htons(port);
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        std::memcpy(&ipv6.sin6_addr, bytes.c, sizeof bytes.c);
        ipv6.sin6_scope_id = address.scopeId().toUInt();
        bindTo = reinterpret_cast<const sockaddr*>(&ipv6);
        flags |= MHD_USE_IPv6;
    } else {
        flags |= MHD_USE_DUAL_STACK;
    }

    const auto open = [&](unsigned withFlags) {
        return MHD_start_daemon(
            withFlags, port, nullptr, nullptr, onRequest, this,                                       //
            MHD_OPTION_NOTIFY_COMPLETED, onCompleted, nullptr,                                        //
            MHD_OPTION_CONNECTION_MEMORY_LIMIT, static_cast<size_t>(m_limits.headerBytes),            //
            MHD_OPTION_CONNECTION_TIMEOUT, static_cast<unsigned>(m_limits.idleSeconds),               //
            MHD_OPTION_CONNECTION_LIMIT, static_cast<unsigned>(m_limits.connections),                 //
            MHD_OPTION_PER_IP_CONNECTION_LIMIT, static_cast<unsigned>(m_limits.connectionsPerClient), //
            MHD_OPTION_THREAD_STACK_SIZE, static_cast<size_t>(1024 * 1024),                           //
            // The address to bind when one is given; otherwise the list ends here.
            bindTo ? MHD_OPTION_SOCK_ADDR : MHD_OPTION_END, bindTo, MHD_OPTION_END);
    };
    m_daemon = open(flags);
    // A machine without IPv6 still serves IPv4.
    if (!m_daemon && (flags & MHD_USE_DUAL_STACK) == MHD_USE_DUAL_STACK)
        m_daemon = open(flags & ~static_cast<unsigned>(MHD_USE_DUAL_STACK));
    if (!m_daemon)
        return QStringLiteral(
                   "no se puede escuchar en %1 puerto %2 (¿ocupado, o una dirección que no es de esta máquina?)")
            .arg(address.isNull() ? QStringLiteral("todas las direcciones") : address.toString())
            .arg(port);
    return std::nullopt;
}

void HttpDaemon::stop()
{
    if (m_daemon)
        MHD_stop_daemon(m_daemon);
    m_daemon = nullptr;
}

quint16 HttpDaemon::port() const
{
    const MHD_DaemonInfo* info = m_daemon ? MHD_get_daemon_info(m_daemon, MHD_DAEMON_INFO_BIND_PORT) : nullptr;
    return info ? info->port : 0;
}
