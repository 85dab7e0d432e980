#include "Services/Studio/ScanInterfaces.h"

#include <algorithm>
#include <array>
#include <optional>

namespace HostDiscovery {

namespace {

// Scan order of an interface's subnets.
enum class ScanRank { defaultRoute, wifi, ethernet, other };

// Interfaces that Qt may call Ethernet but whose subnets are no LAN to scan:
// container and virtual-machine networks, VPNs and tunnels.
constexpr std::array<QStringView, 16> virtualNamePrefixes = {
    u"docker", u"br-", u"veth", u"virbr", u"vnet", u"vboxnet", u"vmnet",     u"lxcbr",
    u"lxdbr",  u"cni", u"tun",  u"tap",   u"wg",   u"ppp",     u"tailscale", u"zt",
};

bool hasVirtualName(const QString& name)
{
    return std::any_of(virtualNamePrefixes.begin(), virtualNamePrefixes.end(),
                       [&](QStringView prefix) { return name.startsWith(prefix); });
}

// A subnet worth scanning is a broadcast network (loopback and point-to-point
// links are not) that is up and has a carrier.
bool isLiveBroadcastNetwork(QNetworkInterface::InterfaceFlags flags)
{
    return flags.testFlag(QNetworkInterface::IsUp) && flags.testFlag(QNetworkInterface::IsRunning) &&
           flags.testFlag(QNetworkInterface::CanBroadcast);
}

// The rank of Wi-Fi, Ethernet or any other kind; nothing for a virtual interface.
std::optional<ScanRank> rankByKind(const NetworkInterfaceFacts& interface)
{
    switch (interface.type) {
    case QNetworkInterface::Wifi: return ScanRank::wifi;
    case QNetworkInterface::Ethernet:
    case QNetworkInterface::Unknown: break; // Qt cannot tell: the kernel's facts and the name decide
    default: return std::nullopt;           // loopback, virtual, PPP, SLIP, CAN bus…
    }
    if (hasVirtualName(interface.name) || (interface.isBridge && !interface.carriesDefaultRoute))
        return std::nullopt;
    if (interface.isWireless || interface.name.startsWith(u"wl"))
        return ScanRank::wifi;
    return interface.type == QNetworkInterface::Ethernet ? ScanRank::ethernet : ScanRank::other;
}

std::optional<ScanRank> scanRank(const NetworkInterfaceFacts& interface)
{
    if (!isLiveBroadcastNetwork(interface.flags))
        return std::nullopt;
    const std::optional<ScanRank> byKind = rankByKind(interface);
    if (byKind && interface.carriesDefaultRoute)
        return ScanRank::defaultRoute;
    return byKind;
}

struct RankedAddress {
    ScanRank rank;
    InterfaceAddress address;
};

bool precedes(const RankedAddress& a, const RankedAddress& b)
{
    if (a.rank != b.rank)
        return a.rank < b.rank;
    if (a.address.name != b.address.name)
        return a.address.name < b.address.name;
    return a.address.address < b.address.address;
}

} // namespace

QList<InterfaceAddress> scanInterfaces(const QList<NetworkInterfaceFacts>& interfaces)
{
    QList<RankedAddress> ranked;
    for (const NetworkInterfaceFacts& interface : interfaces) {
        const std::optional<ScanRank> rank = scanRank(interface);
        if (!rank)
            continue;
        for (const QNetworkAddressEntry& entry : interface.addresses) {
            const QHostAddress ip = entry.ip();
            if (ip.protocol() != QAbstractSocket::IPv4Protocol || ip.isLoopback() || ip.isLinkLocal())
                continue;
            const qint64 prefixLength = entry.prefixLength() < 0 ? 24 : entry.prefixLength();
            ranked.append({*rank, {interface.name, ip.toString(), prefixLength}});
        }
    }
    std::stable_sort(ranked.begin(), ranked.end(), precedes);
    QList<InterfaceAddress> addresses;
    for (const RankedAddress& entry : ranked)
        addresses.append(entry.address);
    return addresses;
}

QList<InterfaceAddress> localScanInterfaces() { return scanInterfaces(readNetworkInterfaces()); }

} // namespace HostDiscovery
