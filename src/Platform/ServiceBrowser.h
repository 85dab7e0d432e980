#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// A DNS-SD service seen by a browse.
struct FoundService {
    QString name;
    QString type;   // "_vorn._tcp"
    QString domain; // "local"
    int interfaceIndex = -1;
};

// A service after address resolution.
struct ResolvedService {
    QString name;
    QString type;
    QString hostName;
    quint16 port = 0;
    QList<QHostAddress> addresses; // in the order the resolver gave them
};

// DNS service discovery. Every callback runs on the main thread; every call
// is made there.
class ServiceBrowser {
public:
    using Found = std::function<void(const FoundService&)>;
    using SearchFailed = std::function<void(const QString& error)>;
    using Resolved = std::function<void(const std::optional<ResolvedService>&)>;

    virtual ~ServiceBrowser() = default;
    // Browses `type` (with its trailing dot, "_vorn._tcp.") in `domain`
    // ("local."). A browse that cannot start reports through `searchFailed`
    // before this returns.
    virtual void browse(const QString& type, const QString& domain, Found found, SearchFailed searchFailed) = 0;
    // Resolves a found service to its IPv4 addresses, host name and port;
    // nothing when it fails or `timeoutSeconds` pass.
    virtual void resolve(const FoundService& service, double timeoutSeconds, Resolved resolved) = 0;
    // Stops every browse and pending resolution; their callbacks stop too.
    virtual void stopAll() = 0;
};
