// Typed server addresses: normalize() is total, and what it returns is a
// usable endpoint that the app's own URL for it turns back into.

#include "FuzzCheck.h"
#include "Services/Studio/HostDiscovery.h"

#include <cstddef>
#include <cstdint>

using namespace HostDiscovery;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    if (const std::optional<Endpoint> endpoint = normalize(text)) {
        FUZZ_CHECK(isPlausibleHost(endpoint->host));
        FUZZ_CHECK(endpoint->host == endpoint->host.toLower());
        FUZZ_CHECK(isValidPort(endpoint->port));
        FUZZ_CHECK(normalize(endpoint->baseURLString()) == endpoint);
        FUZZ_CHECK(normalize(endpoint->host, endpoint->port) == endpoint || endpoint->host.contains(u':'));
        FUZZ_CHECK(normalize(endpoint->display()) == endpoint || endpoint->host.contains(u':'));
    }

    if (const std::optional<IPv4Octets> octets = ipv4Octets(text)) {
        quint32 packed = 0;
        for (int octet : *octets) {
            FUZZ_CHECK(octet >= 0 && octet <= 255);
            packed = packed << 8 | static_cast<quint32>(octet);
        }
        FUZZ_CHECK(ipv4Octets(dottedIPv4(packed)) == octets);
        FUZZ_CHECK(isPrivateIPv4(text) == isPrivateIPv4(dottedIPv4(packed)));
    }
    return 0;
}
