// Subnets of the local interfaces and the order in which discovery probes hosts.

#include "Services/Studio/HostDiscovery.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

using namespace HostDiscovery;

// Builds the texts prefix + first through prefix + last, both ends included, and gives an empty
// list when first exceeds last; range("10.1.2.", 65, 126) yields 62 addresses.
QStringList range(const QString& prefix, int first, int last)
{
    QStringList hosts;
    for (int i = first; i <= last; ++i)
        hosts.append(prefix + QString::number(i));
    return hosts;
}

TEST(SubnetTest, DerivesSubnetsOfAtMost254Hosts)
{
    // Each pair is a given prefix and the effective one expected: 24 to 30 are kept, while
    // anything below 24 or above 30 becomes 24, so a walked subnet never exceeds 254 hosts and a
    // /31 or /32 is widened to /24.
    const std::pair<qint64, qint64> prefixes[] = {{-1, 24}, {0, 24},  {16, 24}, {24, 24}, {25, 25},
                                                  {26, 26}, {30, 30}, {31, 24}, {32, 24}, {99, 24}};
    for (const auto& [given, effective] : prefixes)
        EXPECT_EQ(effectivePrefixLength(given), effective) << given;
}

TEST(SubnetTest, DescribesTheNetworkWithItsEffectivePrefix)
{
    const std::pair<InterfaceAddress, QString> cases[] = {
        {{"en0", "10.1.2.3", 16}, "10.1.2.0/24"},
        {{"en0", "10.1.2.3", 26}, "10.1.2.0/26"},
        {{"en0", "10.1.2.200", 26}, "10.1.2.192/26"},
        {{"en0", "10.1.2.3", 32}, "10.1.2.0/24"},
        {{"en0", "10.1.2.3", 30}, "10.1.2.0/30"},
        {{"en0", "fe80::1", 64}, "fe80::1"},
        {{"en0", "", 24}, ""},
    };
    for (const auto& [interface, description] : cases)
        EXPECT_EQ(networkDescription(interface), description) << interface.address.toStdString();
}

TEST(SubnetTest, ListsEveryOtherHostOfASlash24)
{
    // Hosts .1 to .254 without the interface's own .20, so 253 addresses; the network .0 and
    // broadcast .255 never appear.
    QStringList expected = range("192.168.1.", 1, 254);
    expected.removeOne("192.168.1.20");
    EXPECT_EQ(subnetCandidates("192.168.1.20", 24, 254), expected);
    // The cap keeps the lowest hosts: with 5, only .1 to .5 remain, and .20 is not among them
    // anyway.
    EXPECT_EQ(subnetCandidates("192.168.1.20", 24, 5), range("192.168.1.", 1, 5));
    // A /16 is walked as the /24 around the address.
    EXPECT_EQ(subnetCandidates("192.168.1.20", 16, 254), expected);
}

TEST(SubnetTest, ListsTheHostsOfSmallSubnets)
{
    EXPECT_EQ(subnetCandidates("10.0.0.1", 30, 254), QStringList{"10.0.0.2"});
    // The interface's own address is the broadcast one: both hosts remain.
    EXPECT_EQ(subnetCandidates("10.0.0.3", 30, 254), (QStringList{"10.0.0.1", "10.0.0.2"}));
    QStringList slash26 = range("10.1.2.", 65, 126);
    slash26.removeOne("10.1.2.70");
    EXPECT_EQ(subnetCandidates("10.1.2.70", 26, 254), slash26);
}

TEST(SubnetTest, StaysInsideTheAddressSpaceAtItsTop)
{
    const QStringList hosts = subnetCandidates("255.255.255.254", 24, 254);
    ASSERT_EQ(hosts.size(), 253);
    EXPECT_EQ(hosts.first(), "255.255.255.1");
    EXPECT_EQ(hosts.last(), "255.255.255.253");
}

TEST(SubnetTest, GivesNothingForNoCapOrNoIPv4Address)
{
    // A cap of zero or below, an IPv6 address and a text of three octets each give an empty list.
    EXPECT_TRUE(subnetCandidates("192.168.1.20", 24, 0).isEmpty());
    EXPECT_TRUE(subnetCandidates("192.168.1.20", 24, -3).isEmpty());
    EXPECT_TRUE(subnetCandidates("fe80::1", 24, 254).isEmpty());
    EXPECT_TRUE(subnetCandidates("192.168.1", 24, 254).isEmpty());
}

TEST(SubnetTest, CountsEachAddressOnceAcrossInterfacesOnTheSameSubnet)
{
    const QStringList hosts = subnetCandidates({{"en0", "10.0.0.5", 24}, {"en1", "10.0.0.6", 24}}, 1000);
    EXPECT_EQ(hosts.size(), 254);
    EXPECT_EQ(QSet<QString>(hosts.begin(), hosts.end()).size(), 254);
    EXPECT_EQ(hosts.last(), "10.0.0.5") << "the second interface adds only the first one's own address";
}

TEST(SubnetTest, CapsTheWholeListAndStopsAfterTheInterfaceThatFillsIt)
{
    // Interfaces are walked in order; the unparsable address of en1 contributes nothing.
    const QList<InterfaceAddress> interfaces{
        {"en0", "10.0.0.1", 30}, {"en1", "not an address", 24}, {"en2", "192.168.1.1", 24}, {"en3", "172.16.0.1", 24}};
    EXPECT_EQ(subnetCandidates(interfaces, 3), (QStringList{"10.0.0.2", "192.168.1.2", "192.168.1.3"}));
    // With 200, the list fills inside en2's 253 hosts, so no host of en3 is ever listed.
    const QStringList capped = subnetCandidates(interfaces, 200);
    EXPECT_EQ(capped.size(), 200);
    EXPECT_FALSE(capped.contains("172.16.0.2"));
    // Uncapped: one host from the /30, plus 253 from each /24 once its own address is removed.
    EXPECT_EQ(subnetCandidates(interfaces, 1000).size(), 1 + 253 + 253);
    EXPECT_TRUE(subnetCandidates(interfaces, 0).isEmpty());
    EXPECT_TRUE(subnetCandidates(interfaces, -1).isEmpty());
}

TEST(CandidateHostsTest, PutsTheLastHostFirstInLowerCase)
{
    // With no Bonjour hosts and no interfaces, the last host alone remains, lower-cased.
    EXPECT_EQ(candidateHosts(QString("Studio.Local"), {}, {}, false, 254), QStringList{"studio.local"});
}

TEST(CandidateHostsTest, AdmitsLoopbackHostsOnlyWhenAskedAndThenEndsWithThem)
{
    // Without loopback admitted, a loopback last host and loopback Bonjour names are all dropped,
    // leaving nothing.
    EXPECT_TRUE(candidateHosts(QString("localhost"), {"127.0.0.1", "db.localhost"}, {}, false, 254).isEmpty());
    EXPECT_EQ(candidateHosts(std::nullopt, {}, {}, true, 254), (QStringList{"127.0.0.1", "localhost"}));
    EXPECT_EQ(candidateHosts(QString("LOCALHOST"), {}, {}, true, 254), (QStringList{"localhost", "127.0.0.1"}));
}

TEST(CandidateHostsTest, OrdersLastHostBonjourHostsThenTheSubnetWithoutDuplicates)
{
    // Among these names are one with a space, a loopback address, a case variant of the first, one
    // with a trailing dot and an address that also lies in the subnet.
    const QStringList bonjour{"Mac.local", "bad host", "127.0.0.1", "MAC.LOCAL", "studio.local.", "10.0.0.4"};
    const QList<InterfaceAddress> interfaces{{"en0", "10.0.0.1", 29}};

    // Expected order: the last host, then the Bonjour hosts kept in their order after
    // lower-casing, without duplicates and rejected names, then the /29's hosts .2 to .6, less
    // those already listed.
    EXPECT_EQ(candidateHosts(QString("10.0.0.2"), bonjour, interfaces, false, 254),
              (QStringList{"10.0.0.2", "mac.local", "10.0.0.4", "10.0.0.3", "10.0.0.5", "10.0.0.6"}));
    EXPECT_EQ(candidateHosts(QString("10.0.0.2"), bonjour, interfaces, true, 254),
              (QStringList{"10.0.0.2", "mac.local", "127.0.0.1", "10.0.0.4", "10.0.0.3", "10.0.0.5", "10.0.0.6",
                           "localhost"}));
    // The cap applies to the subnet list before the duplicates go.
    EXPECT_EQ(candidateHosts(QString("10.0.0.2"), {}, interfaces, false, 2), (QStringList{"10.0.0.2", "10.0.0.3"}));
}

TEST(CandidateHostsTest, DropsAnImplausibleLastHost)
{
    // An empty or double-dotted last host is dropped, so the list starts with the subnet host.
    EXPECT_EQ(candidateHosts(QString(""), {}, {{"en0", "10.0.0.1", 30}}, false, 254), QStringList{"10.0.0.2"});
    EXPECT_EQ(candidateHosts(QString("a..b"), {}, {{"en0", "10.0.0.1", 30}}, false, 254), QStringList{"10.0.0.2"});
}

// One row of inputs to the denial check, together with its expected answer.
struct ScanTally {
    bool bonjourFoundService;
    qint64 refused;
    qint64 timedOut;
    qint64 unavailable;
    qint64 probed;
    bool suggestsDenial;
};

TEST(PermissionDenialTest, NeedsAtLeastFourFifthsTimeoutsAndNoOtherSign)
{
    // In 8 of 10, 4 of 5 and 10 of 10 timeouts, denial is suggested, while 7 of 10 is below four
    // fifths; a Bonjour service, any refusal or any unavailable result rules it out, as does a
    // probed count of zero or below.
    const ScanTally cases[] = {
        {false, 0, 8, 0, 10, true},  {false, 0, 4, 0, 5, true},   {false, 0, 10, 0, 10, true},
        {false, 0, 7, 0, 10, false}, {true, 0, 10, 0, 10, false}, {false, 1, 9, 0, 10, false},
        {false, 0, 9, 1, 10, false}, {false, 0, 0, 0, 0, false},  {false, 0, 5, 0, -1, false},
    };
    for (const ScanTally& c : cases)
        EXPECT_EQ(suggestsLocalNetworkPermissionDenial(c.bonjourFoundService, c.refused, c.timedOut, c.unavailable,
                                                       c.probed),
                  c.suggestsDenial)
            << "bonjour " << c.bonjourFoundService << ", refused " << c.refused << ", timed out " << c.timedOut
            << ", unavailable " << c.unavailable << ", probed " << c.probed;
}

} // namespace
