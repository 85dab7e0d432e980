#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

// Error codes of the URL loading vocabulary the studio link speaks.
namespace UrlError {
inline constexpr int unknown = -1;
inline constexpr int cancelled = -999;
inline constexpr int badURL = -1000;
inline constexpr int timedOut = -1001;
inline constexpr int unsupportedURL = -1002;
inline constexpr int cannotFindHost = -1003;
inline constexpr int cannotConnectToHost = -1004;
inline constexpr int networkConnectionLost = -1005;
inline constexpr int dnsLookupFailed = -1006;
inline constexpr int httpTooManyRedirects = -1007;
inline constexpr int notConnectedToInternet = -1009;
inline constexpr int badServerResponse = -1011;
inline constexpr int internationalRoamingOff = -1018;
inline constexpr int dataNotAllowed = -1020;
inline constexpr int appTransportSecurityRequiresSecureConnection = -1022;
inline constexpr int dataLengthExceedsMaximum = -1103;
inline constexpr int secureConnectionFailed = -1200;
} // namespace UrlError

struct HttpRequest {
    QUrl url;
    QByteArray method = "GET";
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // Longest wait for the next bytes, in seconds.
    double timeoutSeconds = 60.0;
};

// A failed transfer. `isUrlError` is false for errors from outside the URL
// loading system (the caller's own parsing, for example).
struct HttpError {
    int code = UrlError::unknown;
    QString description;
    bool isUrlError = true;

    bool operator==(const HttpError&) const = default;
};

// What a finished transfer produced: a status and body, or an error.
struct HttpResult {
    std::optional<int> statusCode; // absent when no HTTP response arrived
    QByteArray body;
    std::optional<HttpError> error;
};

class HttpTask {
public:
    virtual ~HttpTask() = default;
    // Ends the transfer; its completion reports `cancelled` unless it already ran.
    virtual void cancel() = 0;
};

// The one HTTP session of the studio link. Requests start at once; every
// completion runs exactly once, on a thread that is never the main thread.
// Callable from any thread.
class HttpSession {
public:
    using Completion = std::function<void(const HttpResult&)>;

    // Session-wide limits: the longest idle wait and the longest transfer.
    static constexpr double requestTimeout = 3.0;
    static constexpr double resourceTimeout = 6.0;
    // A studio answer is a few hundred bytes; anything past this is refused.
    static constexpr qint64 maximumBodyBytes = 1 << 20;

    virtual ~HttpSession() = default;
    virtual std::shared_ptr<HttpTask> start(const HttpRequest& request, Completion completion) = 0;
};
