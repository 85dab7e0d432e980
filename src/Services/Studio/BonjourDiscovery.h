#pragma once

#include "Platform/ServiceBrowser.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

class Scheduler;

// Finds the studio server by its advertised DNS-SD service: browses the
// given types for a while, resolves every accepted service and reports a
// usable host for each.
class BonjourDiscovery : public QObject {
    Q_OBJECT
public:
    using ServiceHandler = std::function<void(const QString& host, qint64 port, const QString& name)>;

    static constexpr double resolveTimeout = 3.0;

    BonjourDiscovery(ServiceBrowser& browser, Scheduler& scheduler, QObject* parent = nullptr);
    ~BonjourDiscovery() override;

    // Called for each resolved, accepted service; replaced by each run.
    ServiceHandler onService;

    void start(const QStringList& types, double timeoutSeconds);
    void stop();
    int pendingResolutions() const { return resolving_; }

    // A "_vorn._tcp" service, or any service whose name mentions VORN.
    static bool shouldAccept(const FoundService& service);
    // The first IPv4 address that is neither loopback nor link-local.
    static std::optional<QString> ipv4Host(const ResolvedService& service);
    // The host name, lower-cased without trailing dots, when it is a
    // plausible host that is not loopback.
    static std::optional<QString> fallbackHostName(const ResolvedService& service);

private:
    void found(const FoundService& service);

    ServiceBrowser& browser_;
    Scheduler& scheduler_;
    int resolving_ = 0;
    // Bumped by stop(), so that a browse's late stop timer leaves a newer browse alone.
    unsigned run_ = 0;
};
