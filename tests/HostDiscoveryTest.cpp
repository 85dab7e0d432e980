// Turning typed text into server addresses, and classifying hosts and IPv4 addresses.

#include "Services/Studio/HostDiscovery.h"

#include <QSet>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using namespace HostDiscovery;

// The raw typed text, the port used when the text carries none, and the endpoint expected, or
// nullopt when the text must be rejected.
struct NormalizeCase {
    QString raw;
    qint64 defaultPort;
    std::optional<Endpoint> expected;
};

// Lets gtest print a readable case in failure messages instead of the struct's bytes.
std::ostream& operator<<(std::ostream& out, const NormalizeCase& c)
{
    return out << '"' << c.raw.toStdString() << "\" default " << c.defaultPort;
}

// 253 characters, the longest host the cases accept; one more character is rejected.
const QString host253 = QString(253, u'a');

class NormalizeTest : public testing::TestWithParam<NormalizeCase> {};

TEST_P(NormalizeTest, YieldsTheExpectedEndpoint)
{
    const NormalizeCase& c = GetParam();
    const std::optional<Endpoint> result = normalize(c.raw, c.defaultPort);
    // Presence is compared first, and a mismatch prints the endpoint actually produced; host and
    // port are compared only when both sides have a value.
    ASSERT_EQ(result.has_value(), c.expected.has_value()) << (result ? result->display().toStdString() : "nothing");
    if (result) {
        EXPECT_EQ(result->host, c.expected->host);
        EXPECT_EQ(result->port, c.expected->port);
    }
}

// One case a line: clang-format would pack several onto a line.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    UrlsAndHostPorts, NormalizeTest,
    testing::Values(
        NormalizeCase{"  x://u@192.168.1.20:9000/p?q#f  ", 8080, Endpoint{"192.168.1.20", 9000}},
        NormalizeCase{"  x://u@Studio.Local:9000/p?q#f  ", 8080, Endpoint{"studio.local", 9000}},
        NormalizeCase{"\r\n\tstudio.local \n", 8080, Endpoint{"studio.local", 8080}},
        NormalizeCase{QStringLiteral("\u00A0studio.local\u2003"), 8080, Endpoint{"studio.local", 8080}},
        NormalizeCase{"studio.local?x=1", 8080, Endpoint{"studio.local", 8080}},
        NormalizeCase{"studio.local#top", 8080, Endpoint{"studio.local", 8080}},
        NormalizeCase{"http://a@b@studio.local", 8080, std::nullopt},
        NormalizeCase{"http://", 8080, std::nullopt},
        NormalizeCase{"http:// /", 8080, std::nullopt},
        // A line break inside the text is not trimmed away and spoils the host.
        NormalizeCase{"studio\n/x", 8080, std::nullopt},
        NormalizeCase{"192.168.1.20", 8080, Endpoint{"192.168.1.20", 8080}},
        NormalizeCase{"192.168.1.20:0", 8080, std::nullopt},
        NormalizeCase{"192.168.1.20:65536", 8080, std::nullopt},
        NormalizeCase{"192.168.1.20:65535", 8080, Endpoint{"192.168.1.20", 65535}},
        NormalizeCase{"192.168.1.20:00080", 8080, Endpoint{"192.168.1.20", 80}},
        NormalizeCase{"192.168.1.20:99999999999999999999999", 8080, std::nullopt},
        NormalizeCase{":8080", 8080, std::nullopt},
        // The default port is taken as given.
        NormalizeCase{"studio", 0, Endpoint{"studio", 0}}));

// A bracketed IPv6 host may be followed by ":port", and trailing text after "]" leaves the default
// port. Unbracketed text is split at its last colon only when digits follow, so "fe80::1" reads as
// host "fe80:" and port 1, while "fe80::abcd", "host:" and "studio:80x" stay whole hosts. A "+"
// sign is accepted; a "-" sign, a scope id and non-ASCII digits are rejected.
INSTANTIATE_TEST_SUITE_P(
    BracketsAndColons, NormalizeTest,
    testing::Values(
        NormalizeCase{"[fe80::1]:8081", 8080, Endpoint{"fe80::1", 8081}},
        NormalizeCase{"http://user@[FE80::1]:8081/api", 8080, Endpoint{"fe80::1", 8081}},
        NormalizeCase{"[fe80::1]x", 8080, Endpoint{"fe80::1", 8080}},
        NormalizeCase{"[fe80::1]", 9000, Endpoint{"fe80::1", 9000}},
        NormalizeCase{"[fe80::1]:+8081", 8080, Endpoint{"fe80::1", 8081}},
        NormalizeCase{"[fe80::1]:-8081", 8080, std::nullopt},
        NormalizeCase{"[fe80::1]:", 8080, std::nullopt},
        NormalizeCase{"[fe80::1]:80a", 8080, std::nullopt},
        NormalizeCase{"[fe80::1]:70000", 8080, std::nullopt},
        NormalizeCase{"[fe80::1", 8080, std::nullopt},
        NormalizeCase{"[]:80", 8080, std::nullopt},
        NormalizeCase{"[fe80::1%en0]:80", 8080, std::nullopt},
        NormalizeCase{"fe80::abcd", 8080, Endpoint{"fe80::abcd", 8080}},
        NormalizeCase{"fe80::1", 8080, Endpoint{"fe80:", 1}},
        NormalizeCase{"host:", 8080, Endpoint{"host:", 8080}},
        NormalizeCase{"studio:80x", 8080, Endpoint{"studio:80x", 8080}},
        // Numerals of other scripts count as digits but do not parse.
        NormalizeCase{QStringLiteral("studio:\u0663"), 8080, std::nullopt},
        NormalizeCase{QStringLiteral("studio:8\u00B2"), 8080, std::nullopt}));

// Any number of trailing dots is removed before checking, and the 253-character limit applies
// after that. A lone dot, an empty label, a leading dot, a space and a non-ASCII letter are each
// rejected.
INSTANTIATE_TEST_SUITE_P(
    HostShapes, NormalizeTest,
    testing::Values(NormalizeCase{"studio.local.", 8080, Endpoint{"studio.local", 8080}},
                    NormalizeCase{"studio.local...", 8080, Endpoint{"studio.local", 8080}},
                    NormalizeCase{"Studio.local.:81", 8080, Endpoint{"studio.local", 81}},
                    NormalizeCase{".", 8080, std::nullopt},
                    NormalizeCase{"a..b", 8080, std::nullopt},
                    NormalizeCase{".studio", 8080, std::nullopt},
                    NormalizeCase{"my host", 8080, std::nullopt},
                    NormalizeCase{"", 8080, std::nullopt},
                    NormalizeCase{" \t ", 8080, std::nullopt},
                    NormalizeCase{QStringLiteral("estudio-café.local"), 8080, std::nullopt},
                    NormalizeCase{host253, 8080, Endpoint{host253, 8080}},
                    NormalizeCase{host253 + u'.', 8080, Endpoint{host253, 8080}},
                    NormalizeCase{host253 + u'a', 8080, std::nullopt}));
// clang-format on

TEST(EndpointTest, JoinsHostAndPortForDisplayAndRequests)
{
    const Endpoint endpoint{"192.168.1.20", 8080};
    EXPECT_EQ(endpoint.display(), "192.168.1.20:8080");
    EXPECT_EQ(endpoint.baseURLString(), "http://192.168.1.20:8080");
    EXPECT_EQ(QUrl(endpoint.baseURLString() + "/api/network-info").port(), 8080);
}

TEST(EndpointTest, BracketsAnIPv6HostSoThatTheRequestUrlIsValid)
{
    // The default port argument is left out; the port comes from the text.
    const Endpoint endpoint = *normalize("[fe80::1]:8081");
    // display leaves an IPv6 host unbracketed, whereas the URL text brackets it, which QUrl needs
    // to tell host from port.
    EXPECT_EQ(endpoint.display(), "fe80::1:8081");
    EXPECT_EQ(endpoint.baseURLString(), "http://[fe80::1]:8081");
    const QUrl url(endpoint.baseURLString() + "/api/network-info");
    ASSERT_TRUE(url.isValid());
    EXPECT_EQ(url.host(), "fe80::1");
    EXPECT_EQ(url.port(), 8081);
}

TEST(EndpointTest, ComparesAndHashesOverHostAndPort)
{
    // The two equal literals collapse into one element; the set holds 3, so equality and hashing
    // both cover host and port.
    const QSet<Endpoint> endpoints{
        {"studio.local", 8080}, {"studio.local", 8080}, {"studio.local", 8081}, {"10.0.0.2", 8080}};
    EXPECT_EQ(endpoints.size(), 3);
    EXPECT_NE((Endpoint{"a", 1}), (Endpoint{"a", 2}));
    EXPECT_NE((Endpoint{"a", 1}), (Endpoint{"b", 1}));
}

TEST(HostCheckTest, AcceptsOnlyPlausibleLowerCaseHosts)
{
    // In these cases, hosts made of lower-case letters, digits, '_', '-', ':' and dots between
    // non-empty labels pass, up to 253 characters. Empty text, spaces, upper case, a leading or
    // trailing dot, a slash and accented letters fail.
    const std::pair<QString, bool> cases[] = {
        {"studio.local", true},
        {"a_b-c:d", true},
        {"fe80::1", true},
        {host253, true},
        {host253 + u'a', false},
        {"", false},
        {"my host", false},
        {"Studio.local", false},
        {"a..b", false},
        {".a", false},
        {"a.", false},
        {"a/b", false},
        {QStringLiteral("caf\u00e9"), false},
    };
    for (const auto& [host, plausible] : cases)
        EXPECT_EQ(isPlausibleHost(host), plausible) << host.toStdString();
}

TEST(HostCheckTest, AcceptsPortsFromOneTo65535)
{
    // The accepted range is 1 to 65535, and both of its bounds are checked on each side.
    EXPECT_FALSE(isValidPort(-1));
    EXPECT_FALSE(isValidPort(0));
    EXPECT_TRUE(isValidPort(1));
    EXPECT_TRUE(isValidPort(65535));
    EXPECT_FALSE(isValidPort(65536));
}

TEST(IPv4Test, ReadsExactlyFourDecimalOctets)
{
    // Exactly four dot-separated decimal fields, each 0 to 255, are accepted. Leading zeros of any
    // length are allowed, since only the value counts. Signs, empty fields, whitespace, non-ASCII
    // digits and values too large for any type are rejected.
    const std::pair<QString, std::optional<IPv4Octets>> cases[] = {
        {"1.2.3.4", IPv4Octets{1, 2, 3, 4}},
        {"01.2.3.4", IPv4Octets{1, 2, 3, 4}},
        {"010.0.0.255", IPv4Octets{10, 0, 0, 255}},
        {"0.0.0.0", IPv4Octets{0, 0, 0, 0}},
        {"1.2.3.0000000000000000000000004", IPv4Octets{1, 2, 3, 4}},
        {"1.2.3", std::nullopt},
        {"1.2.3.4.5", std::nullopt},
        {"1..3.4", std::nullopt},
        {"1.2.3.", std::nullopt},
        {"1.2.3.256", std::nullopt},
        {"1.2.3.99999999999999999999999", std::nullopt},
        {"1.2.3.-4", std::nullopt},
        {"+1.2.3.4", std::nullopt},
        {"1.2.3.4 ", std::nullopt},
        {QStringLiteral("1.2.3.\u0664"), std::nullopt},
        {"a.b.c.d", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, octets] : cases)
        EXPECT_EQ(ipv4Octets(text), octets) << text.toStdString();
}

TEST(IPv4Test, WritesMostSignificantByteFirst)
{
    // The bytes C0, A8, 01 and 14 are 192, 168, 1 and 20, written from the most significant one
    // down.
    EXPECT_EQ(dottedIPv4(0xC0A80114), "192.168.1.20");
    EXPECT_EQ(dottedIPv4(0), "0.0.0.0");
    EXPECT_EQ(dottedIPv4(0xFFFFFFFF), "255.255.255.255");
}

TEST(IPv4Test, RecognisesLoopbackHostsInAnyCase)
{
    // Expected as loopback: "localhost" in any case, names ending in ".localhost", any 127.x.y.z
    // address and the compact "::1".
    for (const QString host : {"localhost", "LOCALHOST", "db.localhost", "127.5.5.5", "127.0.0.1", "::1"})
        EXPECT_TRUE(isLoopbackHost(host)) << host.toStdString();
    // A 128 address, a name that only starts or ends with "localhost", three octets, the expanded
    // form of ::1 and empty text are not loopback.
    for (const QString host : {"128.0.0.1", "localhost.example", "notlocalhost", "127.0.0", "0:0:0:0:0:0:0:1", ""})
        EXPECT_FALSE(isLoopbackHost(host)) << host.toStdString();
}

TEST(IPv4Test, ClassifiesLinkLocalAndPrivateRanges)
{
    EXPECT_TRUE(isLinkLocalIPv4("169.254.0.1"));
    EXPECT_FALSE(isLinkLocalIPv4("169.253.0.1"));
    EXPECT_FALSE(isLinkLocalIPv4("169.254"));

    // Private here means 10/8, 172.16 to 172.31, 192.168/16 and link-local 169.254; the edge cases
    // 172.15 and 172.32 fall outside.
    for (const QString address : {"10.0.0.1", "172.16.0.1", "172.31.0.1", "192.168.0.1", "169.254.3.4"})
        EXPECT_TRUE(isPrivateIPv4(address)) << address.toStdString();
    for (const QString address :
         {"172.15.0.1", "172.32.0.1", "192.169.0.1", "8.8.8.8", "11.0.0.1", "studio.local", "10.0.0"})
        EXPECT_FALSE(isPrivateIPv4(address)) << address.toStdString();
}

} // namespace
