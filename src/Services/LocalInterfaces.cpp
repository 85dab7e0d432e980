// This machine's IPv4 interfaces: the one operating-system query of HostDiscovery.

#include "HostDiscovery.h"

#include <algorithm>
#include <bit>

#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace HostDiscovery {

namespace {

// Wi-Fi-like interfaces first, then by name, then by address, all as text.
bool precedes(const InterfaceAddress& a, const InterfaceAddress& b)
{
    if (a.isWiFiLike() != b.isWiFiLike())
        return a.isWiFiLike();
    if (a.name != b.name)
        return a.name < b.name;
    return a.address < b.address;
}

std::optional<quint32> ipv4Netmask(const sockaddr* netmask)
{
    if (netmask == nullptr || netmask->sa_family != AF_INET)
        return std::nullopt;
    return reinterpret_cast<const sockaddr_in*>(netmask)->sin_addr.s_addr;
}

// Empty when the address cannot be rendered.
QString numericHost(const sockaddr* address)
{
    char text[NI_MAXHOST] = {};
    if (getnameinfo(address, sizeof(sockaddr_in), text, sizeof text, nullptr, 0, NI_NUMERICHOST) != 0)
        return {};
    return QString::fromUtf8(text);
}

} // namespace

QList<InterfaceAddress> interfaceAddresses(const QList<RawInterfaceEntry>& entries)
{
    QList<InterfaceAddress> interfaces;
    for (const RawInterfaceEntry& entry : entries) {
        if (entry.isLoopback || entry.address.isEmpty() || isLinkLocalIPv4(entry.address))
            continue;
        const qint64 prefixLength = entry.netmask ? std::popcount(*entry.netmask) : 24;
        interfaces.append(InterfaceAddress{entry.name, entry.address, prefixLength});
    }
    std::stable_sort(interfaces.begin(), interfaces.end(), precedes);
    return interfaces;
}

QList<InterfaceAddress> localIPv4Interfaces()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return {};
    QList<RawInterfaceEntry> entries;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        entries.append(RawInterfaceEntry{QString::fromUtf8(entry->ifa_name), (entry->ifa_flags & IFF_LOOPBACK) != 0,
                                         numericHost(entry->ifa_addr), ipv4Netmask(entry->ifa_netmask)});
    }
    freeifaddrs(list);
    return interfaceAddresses(entries);
}

} // namespace HostDiscovery
