// This machine's IPv4 interfaces: the filtering and order on given entries,
// and the real interface list inside a network namespace made for the test.

#include "HostDiscovery.h"

#include <QProcess>
#include <QtEndian>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using namespace HostDiscovery;

// Netmask of a prefix, in network byte order as the interface list holds it.
quint32 netmask(int prefix)
{
    return qToBigEndian(prefix == 0 ? quint32{0} : ~quint32{0} << (32 - prefix));
}

TEST(InterfaceAddressesTest, KeepsRoutableIPv4AddressesWithTheirPrefix)
{
    const QList<RawInterfaceEntry> entries{
        {"lo", true, "127.0.0.1", netmask(8)},
        {"lo", true, "10.1.1.1", netmask(8)},
        {"en0", false, "", netmask(24)},
        {"en0", false, "169.254.7.7", netmask(16)},
        {"en0", false, "10.77.0.1", netmask(24)},
        {"en1", false, "172.16.5.5", std::nullopt},
        {"st0", false, "192.168.50.2", netmask(26)},
        {"st1", false, "10.9.9.9", netmask(32)},
    };
    EXPECT_EQ(interfaceAddresses(entries), (QList<InterfaceAddress>{{"en0", "10.77.0.1", 24},
                                                                    {"en1", "172.16.5.5", 24},
                                                                    {"st0", "192.168.50.2", 26},
                                                                    {"st1", "10.9.9.9", 32}}));
}

TEST(InterfaceAddressesTest, PutsWiFiLikeInterfacesFirstThenSortsByNameAndAddressAsText)
{
    const QList<RawInterfaceEntry> entries{
        {"wlan0", false, "10.0.3.1", netmask(24)}, {"aa0", false, "10.0.2.1", netmask(24)},
        {"En0", false, "10.0.4.1", netmask(24)},   {"enp3s0", false, "10.0.1.1", netmask(24)},
        {"en0", false, "10.0.0.9", netmask(24)},   {"en0", false, "10.0.0.10", netmask(24)},
    };
    EXPECT_EQ(interfaceAddresses(entries), (QList<InterfaceAddress>{{"en0", "10.0.0.10", 24},
                                                                    {"en0", "10.0.0.9", 24},
                                                                    {"enp3s0", "10.0.1.1", 24},
                                                                    {"En0", "10.0.4.1", 24},
                                                                    {"aa0", "10.0.2.1", 24},
                                                                    {"wlan0", "10.0.3.1", 24}}));
}

TEST(InterfaceAddressesTest, KeepsTheOrderOfEntriesThatCompareEqual)
{
    const QList<RawInterfaceEntry> entries{
        {"en1", false, "10.0.0.1", netmask(24)},
        {"en0", false, "10.0.0.1", netmask(16)},
        {"en0", false, "10.0.0.1", netmask(26)},
    };
    EXPECT_EQ(interfaceAddresses(entries), (QList<InterfaceAddress>{{"en0", "10.0.0.1", 16},
                                                                    {"en0", "10.0.0.1", 26},
                                                                    {"en1", "10.0.0.1", 24}}));
}

// Runs the interface printer in a fresh network namespace after the given set-up
// commands and returns what it printed. The namespace and its interfaces go
// away with the process, however the test ends.
QStringList interfacesInFreshNamespace(const QString& setup)
{
    QStringList arguments{"--pdeathsig", "KILL", "unshare", "--net"};
    if (geteuid() != 0)
        arguments.insert(3, "--map-root-user");
    arguments << "sh" << "-ec" << setup + "\nexec \"$0\"" << VORN_PRINT_INTERFACES_PATH;
    QProcess process;
    process.start("setpriv", arguments);
    const bool finished = process.waitForFinished(30000);
    if (!finished)
        process.kill();
    EXPECT_TRUE(finished);
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

TEST(LocalInterfacesTest, ListsTheNamespacesInterfacesInOrder)
{
    const QStringList lines = interfacesInFreshNamespace(R"(
        ip link set lo up
        ip addr add 10.1.1.1/8 dev lo
        ip link add en0 type veth peer name vp0
        ip addr add 10.77.0.1/24 brd + dev en0
        ip addr add 10.77.0.9/24 brd + dev en0
        ip addr add 10.77.0.10/24 brd + dev en0
        ip addr add 192.168.50.2/26 brd + dev vp0
        ip addr add 169.254.7.7/16 brd + dev vp0
        ip link set en0 up
        ip link set vp0 up
        ip link add en1 type bridge
        ip addr add 172.16.5.5/32 dev en1
        ip link add br0 type bridge
        ip addr add 10.20.30.40/16 brd + dev br0
        ip link set br0 up
    )");
    // Loopback (flag, not address) and link-local are left out; en1 is down but listed.
    EXPECT_EQ(lines, (QStringList{"en0 10.77.0.1 24", "en0 10.77.0.10 24", "en0 10.77.0.9 24", "en1 172.16.5.5 32",
                                  "br0 10.20.30.40 16", "vp0 192.168.50.2 26"}));
}

TEST(LocalInterfacesTest, IsEmptyWithLoopbackOnly)
{
    EXPECT_TRUE(interfacesInFreshNamespace("ip link set lo up").isEmpty());
}

} // namespace
