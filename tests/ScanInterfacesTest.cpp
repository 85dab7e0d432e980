// Which interfaces discovery scans, and in what order, from the facts Qt and
// the kernel report about each.

#include "Services/Studio/ScanInterfaces.h"

#include <gtest/gtest.h>

namespace {

using namespace HostDiscovery;
using Type = QNetworkInterface::InterfaceType;

constexpr QNetworkInterface::InterfaceFlags liveBroadcast =
    QNetworkInterface::IsUp | QNetworkInterface::IsRunning | QNetworkInterface::CanBroadcast |
    QNetworkInterface::CanMulticast;
constexpr QNetworkInterface::InterfaceFlags livePointToPoint =
    QNetworkInterface::IsUp | QNetworkInterface::IsRunning | QNetworkInterface::IsPointToPoint;

QNetworkAddressEntry entry(const char* address, int prefixLength = -1)
{
    QNetworkAddressEntry entry;
    entry.setIp(QHostAddress(QString::fromLatin1(address)));
    if (prefixLength >= 0)
        entry.setPrefixLength(prefixLength);
    return entry;
}

// An interface that is up, has a carrier and one address.
NetworkInterfaceFacts live(const char* name, Type type, const char* address, int prefixLength = 24,
                           QNetworkInterface::InterfaceFlags flags = liveBroadcast)
{
    return NetworkInterfaceFacts{name, type, flags, {entry(address, prefixLength)}};
}

NetworkInterfaceFacts withDefaultRoute(NetworkInterfaceFacts interface)
{
    interface.carriesDefaultRoute = true;
    return interface;
}

NetworkInterfaceFacts bridge(NetworkInterfaceFacts interface)
{
    interface.isBridge = true;
    return interface;
}

NetworkInterfaceFacts wireless(NetworkInterfaceFacts interface)
{
    interface.isWireless = true;
    return interface;
}

// "name address/prefix" for each scanned address, in order.
QStringList described(const QList<InterfaceAddress>& addresses)
{
    QStringList lines;
    for (const InterfaceAddress& address : addresses)
        lines << QStringLiteral("%1 %2/%3").arg(address.name, address.address).arg(address.prefixLength);
    return lines;
}

TEST(ScanInterfacesTest, ScansTheDefaultRouteThenWiFiThenEthernetAndNeverVirtualInterfaces)
{
    const NetworkInterfaceFacts loopback =
        live("lo", Type::Loopback, "127.0.0.1", 8,
             QNetworkInterface::IsUp | QNetworkInterface::IsRunning | QNetworkInterface::IsLoopBack);
    const NetworkInterfaceFacts docker0 = bridge(live("docker0", Type::Ethernet, "172.17.0.1", 16));
    const NetworkInterfaceFacts virbr0 = bridge(live("virbr0", Type::Ethernet, "192.168.122.1"));
    const NetworkInterfaceFacts tun0 = live("tun0", Type::Virtual, "10.8.0.2", 24, livePointToPoint);
    const struct {
        const char* situation;
        QList<NetworkInterfaceFacts> interfaces;
        QStringList scanned;
    } cases[] = {
        {"the default route on Wi-Fi, beside another Wi-Fi and Ethernet",
         {live("wlan0", Type::Wifi, "10.0.1.5"), withDefaultRoute(live("wlp2s0", Type::Wifi, "192.168.1.20")),
          live("enp3s0", Type::Ethernet, "10.0.0.5")},
         {"wlp2s0 192.168.1.20/24", "wlan0 10.0.1.5/24", "enp3s0 10.0.0.5/24"}},
        {"Wi-Fi beside Docker's bridge",
         {docker0, live("wlp2s0", Type::Wifi, "192.168.1.20")},
         {"wlp2s0 192.168.1.20/24"}},
        {"wired Ethernet alone", {live("enp3s0", Type::Ethernet, "10.0.0.5", 23)}, {"enp3s0 10.0.0.5/23"}},
        {"libvirt's bridge and a VPN beside Wi-Fi",
         {virbr0, tun0, live("wlan0", Type::Wifi, "192.168.1.20")},
         {"wlan0 192.168.1.20/24"}},
        {"nothing but loopback and virtual interfaces",
         {loopback, docker0, virbr0, tun0, live("wg0", Type::Virtual, "10.10.0.2", 24, livePointToPoint),
          live("ppp0", Type::Ppp, "10.64.0.2", 32, livePointToPoint),
          live("tailscale0", Type::Virtual, "100.101.1.2", 32, livePointToPoint),
          live("gre1", Type::Unknown, "10.20.0.1", 30, livePointToPoint),
          // Qt calls these Ethernet: only their names give them away.
          live("veth3f2a1b", Type::Ethernet, "172.18.0.1"), live("br-5c1d2e", Type::Ethernet, "172.19.0.1"),
          live("tap0", Type::Ethernet, "10.9.0.2"), live("zt5u4y6rb2", Type::Ethernet, "10.147.17.3"),
          live("vboxnet0", Type::Ethernet, "192.168.56.1")},
         {}},
        {"the default route on Ethernet while Wi-Fi is up",
         {live("wlp2s0", Type::Wifi, "192.168.1.20"), withDefaultRoute(live("enp3s0", Type::Ethernet, "10.0.0.5"))},
         {"enp3s0 10.0.0.5/24", "wlp2s0 192.168.1.20/24"}},
        {"the test LAN's phone: Ethernet-like, no default route",
         {live("en0", Type::Ethernet, "10.77.0.1")},
         {"en0 10.77.0.1/24"}},
        {"Wi-Fi that Qt calls Ethernet, known by the kernel or by its name",
         {live("enp3s0", Type::Ethernet, "10.0.0.5"), wireless(live("wlx00c0ca", Type::Ethernet, "10.0.2.5")),
          live("wlan1", Type::Ethernet, "10.0.3.5")},
         {"wlan1 10.0.3.5/24", "wlx00c0ca 10.0.2.5/24", "enp3s0 10.0.0.5/24"}},
        {"a VPN that carries the default route is still no LAN",
         {withDefaultRoute(tun0), live("wlan0", Type::Wifi, "192.168.1.20")},
         {"wlan0 192.168.1.20/24"}},
        {"a bridge that carries the default route is the machine's uplink",
         {virbr0, bridge(live("br1", Type::Ethernet, "10.20.30.40", 16)), live("wlan0", Type::Wifi, "10.0.1.5"),
          withDefaultRoute(bridge(live("br0", Type::Ethernet, "192.168.1.10")))},
         {"br0 192.168.1.10/24", "wlan0 10.0.1.5/24"}},
        {"an interface Qt cannot type comes after Ethernet",
         {live("ib0", Type::Unknown, "10.5.0.1"), live("eth0", Type::Ethernet, "10.0.0.5")},
         {"eth0 10.0.0.5/24", "ib0 10.5.0.1/24"}},
        {"interfaces that are down or without a carrier",
         {withDefaultRoute(live("enp3s0", Type::Ethernet, "10.0.0.5", 24,
                                QNetworkInterface::IsUp | QNetworkInterface::CanBroadcast)),
          live("wlan0", Type::Wifi, "192.168.1.20", 24, QNetworkInterface::CanBroadcast)},
         {}},
    };
    for (const auto& [situation, interfaces, scanned] : cases)
        EXPECT_EQ(described(scanInterfaces(interfaces)), scanned) << situation;
}

TEST(ScanInterfacesTest, KeepsRoutableIPv4AddressesWithTheirPrefix)
{
    NetworkInterfaceFacts en0 = live("en0", Type::Ethernet, "10.77.0.9");
    en0.addresses << entry("fe80::1", 64) << entry("169.254.7.7", 16) << entry("127.0.0.2", 8)
                  << entry("10.77.0.10", 24) << entry("10.77.0.1", 24) << entry("172.16.5.5");
    const QList<NetworkInterfaceFacts> interfaces{
        en0,
        live("st0", Type::Ethernet, "192.168.50.2", 26),
        live("st1", Type::Ethernet, "10.9.9.9", 32),
    };
    // By address as text within an interface; no netmask counts as /24.
    EXPECT_EQ(described(scanInterfaces(interfaces)),
              (QStringList{"en0 10.77.0.1/24", "en0 10.77.0.10/24", "en0 10.77.0.9/24", "en0 172.16.5.5/24",
                           "st0 192.168.50.2/26", "st1 10.9.9.9/32"}));
}

TEST(ScanInterfacesTest, KeepsTheOrderOfAddressesThatCompareEqual)
{
    NetworkInterfaceFacts en0 = live("en0", Type::Ethernet, "10.0.0.1", 16);
    en0.addresses << entry("10.0.0.1", 26);
    const QList<NetworkInterfaceFacts> interfaces{live("en1", Type::Ethernet, "10.0.0.1"), en0};
    EXPECT_EQ(described(scanInterfaces(interfaces)),
              (QStringList{"en0 10.0.0.1/16", "en0 10.0.0.1/26", "en1 10.0.0.1/24"}));
}

} // namespace
