#include "Services/Studio/BonjourDiscovery.h"

#include "Platform/Console.h"
#include "Platform/Scheduler.h"
#include "Services/Studio/HostDiscovery.h"

BonjourDiscovery::BonjourDiscovery(ServiceBrowser& browser, Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , browser_(browser)
    , scheduler_(scheduler)
{
}

BonjourDiscovery::~BonjourDiscovery() { browser_.stopAll(); }

void BonjourDiscovery::start(const QStringList& types, double timeoutSeconds)
{
    stop();
    for (const QString& type : types)
        browser_.browse(
            type + u'.', QStringLiteral("local."), [this](const FoundService& s) { found(s); },
            [](const QString& error) {
                printConsoleLine(QStringLiteral("VORN Bonjour: búsqueda no iniciada ") + error);
            });
    scheduler_.callAfter(timeoutSeconds, this, [this, run = run_] {
        if (run == run_)
            stop();
    });
}

void BonjourDiscovery::stop()
{
    ++run_;
    browser_.stopAll();
    resolving_ = 0;
}

void BonjourDiscovery::found(const FoundService& service)
{
    if (!shouldAccept(service))
        return;
    ++resolving_;
    browser_.resolve(service, resolveTimeout, [this](const std::optional<ResolvedService>& resolved) {
        resolving_ = std::max(0, resolving_ - 1);
        if (!resolved)
            return;
        std::optional<QString> host = ipv4Host(*resolved);
        if (!host)
            host = fallbackHostName(*resolved);
        if (host && onService)
            onService(*host, resolved->port, resolved->name);
    });
}

bool BonjourDiscovery::shouldAccept(const FoundService& service)
{
    return service.type.toLower().startsWith(QLatin1String("_vorn._tcp")) ||
           service.name.toLower().contains(QLatin1String("vorn"));
}

std::optional<QString> BonjourDiscovery::ipv4Host(const ResolvedService& service)
{
    for (const QHostAddress& address : service.addresses) {
        if (address.protocol() != QAbstractSocket::IPv4Protocol)
            continue;
        const QString text = HostDiscovery::dottedIPv4(address.toIPv4Address());
        if (HostDiscovery::isLoopbackHost(text) || HostDiscovery::isLinkLocalIPv4(text))
            continue;
        return text;
    }
    return std::nullopt;
}

std::optional<QString> BonjourDiscovery::fallbackHostName(const ResolvedService& service)
{
    QString host = service.hostName.toLower();
    while (host.endsWith(u'.'))
        host.chop(1);
    if (!HostDiscovery::isPlausibleHost(host) || HostDiscovery::isLoopbackHost(host))
        return std::nullopt;
    return host;
}
