// Subnets and the probe order of discovery.

#include "Services/Studio/HostDiscovery.h"

#include <QSet>

#include <algorithm>

namespace HostDiscovery {

namespace {

std::optional<quint32> ipv4Value(const QString& text)
{
    const std::optional<IPv4Octets> octets = ipv4Octets(text);
    if (!octets)
        return std::nullopt;
    quint32 value = 0;
    for (const int octet : *octets)
        value = (value << 8) | static_cast<quint32>(octet);
    return value;
}

quint32 maskOfPrefix(qint64 effectivePrefix) { return ~quint32{0} << (32 - effectivePrefix); }

// Admits each offered host once, lower-cased, when plausible and allowed.
class CandidateList {
public:
    explicit CandidateList(bool includeLoopback)
        : includeLoopback(includeLoopback)
    {
    }

    void offer(const QString& host)
    {
        const QString lower = host.toLower();
        if (!isPlausibleHost(lower) || (!includeLoopback && isLoopbackHost(lower)) || admitted.contains(lower))
            return;
        admitted.insert(lower);
        hosts.append(lower);
    }

    QStringList hosts;

private:
    bool includeLoopback;
    QSet<QString> admitted;
};

} // namespace

qint64 effectivePrefixLength(qint64 prefixLength)
{
    return prefixLength >= 25 && prefixLength <= 30 ? prefixLength : 24;
}

QString networkDescription(const InterfaceAddress& interface)
{
    const std::optional<quint32> address = ipv4Value(interface.address);
    if (!address)
        return interface.address;
    const qint64 prefix = effectivePrefixLength(interface.prefixLength);
    return dottedIPv4(*address & maskOfPrefix(prefix)) + u'/' + QString::number(prefix);
}

QStringList subnetCandidates(const QString& localAddress, qint64 prefixLength, qint64 maxHosts)
{
    const std::optional<quint32> address = ipv4Value(localAddress);
    if (!address)
        return {};
    const quint32 mask = maskOfPrefix(effectivePrefixLength(prefixLength));
    const quint32 network = *address & mask;
    const quint32 broadcast = network | ~mask;
    QStringList candidates;
    for (quint32 host = network + 1; host < broadcast && candidates.size() < maxHosts; ++host)
        if (host != *address)
            candidates.append(dottedIPv4(host));
    return candidates;
}

QStringList subnetCandidates(const QList<InterfaceAddress>& interfaces, qint64 maxHosts)
{
    QStringList collected;
    QSet<QString> seen;
    for (const InterfaceAddress& interface : interfaces) {
        if (collected.size() >= maxHosts)
            break;
        for (const QString& host : subnetCandidates(interface.address, interface.prefixLength, perInterfaceSubnetCap))
            if (!seen.contains(host)) {
                seen.insert(host);
                collected.append(host);
            }
    }
    // A negative cap is taken as none at all.
    return collected.first(std::clamp<qint64>(maxHosts, 0, collected.size()));
}

QStringList candidateHosts(const std::optional<QString>& lastHost, const QStringList& bonjourHosts,
                           const QList<InterfaceAddress>& localAddresses, bool includeLoopback, qint64 maxSubnetHosts)
{
    CandidateList candidates(includeLoopback);
    if (lastHost)
        candidates.offer(*lastHost);
    for (const QString& host : bonjourHosts)
        candidates.offer(host);
    for (const QString& host : subnetCandidates(localAddresses, maxSubnetHosts))
        candidates.offer(host);
    if (includeLoopback) {
        candidates.offer(QStringLiteral("127.0.0.1"));
        candidates.offer(QStringLiteral("localhost"));
    }
    return candidates.hosts;
}

bool suggestsLocalNetworkPermissionDenial(bool bonjourFoundService, qint64 refusedCount, qint64 timeoutCount,
                                          qint64 unavailableCount, qint64 probedCount)
{
    if (bonjourFoundService || probedCount < 1 || unavailableCount != 0 || refusedCount != 0)
        return false;
    return static_cast<double>(timeoutCount) / static_cast<double>(probedCount) >= 0.8;
}

} // namespace HostDiscovery
