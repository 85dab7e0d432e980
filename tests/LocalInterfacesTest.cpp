// This machine's interfaces to scan, as read from the system inside a network
// namespace made for the test.

#include <QProcess>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Runs the interface printer in fresh network and mount namespaces (with this
// namespace's own /sys) after the given set-up commands and returns what it
// printed. The namespaces and their interfaces go away with the process,
// however the test ends.
QStringList interfacesInFreshNamespace(const QString& setup)
{
    QStringList arguments{"--pdeathsig", "KILL", "unshare", "--net", "--mount"};
    if (geteuid() != 0)
        arguments.insert(3, "--map-root-user");
    arguments << "sh"
              << "-ec"
              << "mount -t sysfs none /sys\n" + setup + "\nexec \"$0\"" << VORN_PRINT_INTERFACES_PATH;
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

TEST(LocalInterfacesTest, ListsTheNamespacesInterfacesInScanOrder)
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
        ip route add default via 192.168.50.1 dev vp0
        ip link add en1 type veth peer name en2
        ip addr add 172.16.5.5/32 dev en1
        ip link add lan0 type bridge
        ip addr add 10.20.30.40/16 brd + dev lan0
        ip link set lan0 up
        ip link add docker0 type bridge
        ip addr add 172.17.0.1/16 brd + dev docker0
        ip link set docker0 up
        ip tuntap add tun0 mode tun
        ip addr add 10.8.0.2/24 dev tun0
        ip link set tun0 up
    )");
    // The default route's interface first; loopback, link-local, the interface
    // that is down, the bridges (lan0 known only by the kernel) and the tunnel are left out.
    EXPECT_EQ(lines, (QStringList{"vp0 192.168.50.2 26", "en0 10.77.0.1 24", "en0 10.77.0.10 24", "en0 10.77.0.9 24"}));
}

TEST(LocalInterfacesTest, IsEmptyWithLoopbackOnly)
{
    EXPECT_TRUE(interfacesInFreshNamespace("ip link set lo up").isEmpty());
}

} // namespace
