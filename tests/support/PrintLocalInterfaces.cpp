// Prints localScanInterfaces() one per line ("name address prefix"), so that
// a test can run it inside a network namespace it has set up.

#include "Services/Studio/ScanInterfaces.h"

#include <cstdio>

int main()
{
    for (const HostDiscovery::InterfaceAddress& interface : HostDiscovery::localScanInterfaces())
        std::printf("%s %s %lld\n", qPrintable(interface.name), qPrintable(interface.address),
                    static_cast<long long>(interface.prefixLength));
    return 0;
}
