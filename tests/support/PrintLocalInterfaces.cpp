// Prints localIPv4Interfaces() one per line ("name address prefix"), so that a
// test can run it inside a network namespace it has set up.

#include "HostDiscovery.h"

#include <cstdio>

int main()
{
    for (const HostDiscovery::InterfaceAddress& interface : HostDiscovery::localIPv4Interfaces())
        std::printf("%s %s %lld\n", qPrintable(interface.name), qPrintable(interface.address),
                    static_cast<long long>(interface.prefixLength));
    return 0;
}
