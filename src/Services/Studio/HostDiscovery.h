#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <optional>

// Host names, IPv4 addresses and subnets for the studio link: turns what the
// user types into a server address, classifies hosts and orders the addresses
// that discovery probes.
//
// Everything here is total and free of shared state and I/O: bad input gives
// nothing, false or an empty list, and any thread may call any function.
namespace HostDiscovery {

// Port of the studio server when none is given.
inline constexpr qint64 defaultPort = 8080;
// The studio server's advertised name (discovery does not compare against it).
inline constexpr QStringView serviceName = u"VORN Studio Pro";
// Service types that discovery browses, in this order.
inline constexpr std::array<QStringView, 2> bonjourServiceTypes = {u"_vorn._tcp", u"_http._tcp"};
// The only characters a host may hold once lower-cased.
inline constexpr QStringView hostCharacters = u"abcdefghijklmnopqrstuvwxyz0123456789.-_:";
inline constexpr qsizetype maxHostLength = 253;
inline constexpr qint64 minPort = 1;
inline constexpr qint64 maxPort = 65535;
// No interface contributes more subnet addresses than this (a /24 less its own).
inline constexpr qint64 perInterfaceSubnetCap = 254;

// A server address: a lower-case host (no brackets, port or scheme) and a TCP port.
struct Endpoint {
    QString host;
    qint64 port = defaultPort;

    // "host:port", for example 192.168.1.20:8080.
    QString display() const;
    // "http://host:port" without a trailing slash; request paths are appended
    // directly. A host holding ":" (an IPv6 literal) is written in brackets so
    // that the result stays a valid URL.
    QString baseURLString() const;

    friend bool operator==(const Endpoint&, const Endpoint&) = default;
};

inline size_t qHash(const Endpoint& endpoint, size_t seed = 0) noexcept
{
    return qHashMulti(seed, endpoint.host, endpoint.port);
}

// One IPv4 address of a local network interface.
struct InterfaceAddress {
    QString name;             // operating-system interface name, for example en0
    QString address;          // dotted IPv4 address
    qint64 prefixLength = 24; // one bits of the netmask; 24 when there is none

    friend bool operator==(const InterfaceAddress&, const InterfaceAddress&) = default;
};

inline size_t qHash(const InterfaceAddress& interface, size_t seed = 0) noexcept
{
    return qHashMulti(seed, interface.name, interface.address, interface.prefixLength);
}

using IPv4Octets = std::array<int, 4>;

// Endpoint from free text: a bare host, host:port, a URL, or [IPv6]:port.
// Nothing when no plausible host remains or a given port is not 1–65535.
// The default port is taken as given, without a range test.
std::optional<Endpoint> normalize(const QString& raw, qint64 defaultPort = HostDiscovery::defaultPort);

// Non-empty, at most 253 characters of the host character set (so lower case
// only), no "..", and no leading or trailing ".".
bool isPlausibleHost(const QString& host);
bool isValidPort(qint64 port);

// The four octets of a dotted IPv4 address; leading zeros allowed (010 is 10).
std::optional<IPv4Octets> ipv4Octets(const QString& text);
// Most significant byte first.
QString dottedIPv4(quint32 address);

// localhost, *.localhost, ::1 or 127.x.x.x, in any letter case.
bool isLoopbackHost(const QString& host);
// 169.254.x.x
bool isLinkLocalIPv4(const QString& text);
// 10/8, 172.16/12, 192.168/16 or 169.254/16.
bool isPrivateIPv4(const QString& text);

// The prefix a subnet is derived with: 25–30 as given, anything else as /24,
// so that no derived subnet holds more than 254 hosts.
qint64 effectivePrefixLength(qint64 prefixLength);
// "network/prefix" with the effective prefix, for example 10.1.2.0/24; the
// address unchanged when it is not IPv4.
QString networkDescription(const InterfaceAddress& interface);

// The other hosts of one interface's subnet in ascending order, without the
// interface's own address, at most maxHosts of them.
QStringList subnetCandidates(const QString& localAddress, qint64 prefixLength, qint64 maxHosts);
// The subnet hosts of every interface in list order (at most 254 each), each
// address once, at most maxHosts in all.
QStringList subnetCandidates(const QList<InterfaceAddress>& interfaces, qint64 maxHosts);

// Probe order for discovery: the last host, the Bonjour hosts, the subnet
// hosts, then (only with includeLoopback) 127.0.0.1 and localhost. Every host
// is lower-cased, must be plausible, is dropped when loopback is excluded and
// it is a loopback host, and appears once.
QStringList candidateHosts(const std::optional<QString>& lastHost, const QStringList& bonjourHosts,
                           const QList<InterfaceAddress>& localAddresses, bool includeLoopback, qint64 maxSubnetHosts);

// Whether a fruitless scan looks like a denied local-network permission:
// nothing found by Bonjour, nothing refused or unavailable, and at least 80 %
// of the probes timed out.
bool suggestsLocalNetworkPermissionDenial(bool bonjourFoundService, qint64 refusedCount, qint64 timeoutCount,
                                          qint64 unavailableCount, qint64 probedCount);

} // namespace HostDiscovery
