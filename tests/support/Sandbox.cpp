/*
 * Decides from the process's network interfaces whether it already runs on the expected network
 * and, if not, re-executes the same binary through a bash launcher script, marking the environment
 * so the relaunched process refuses to run instead of relaunching again.
 */
#include "Sandbox.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace Sandbox {

namespace {

bool inside(Network network)
{
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0)
        return false;
    // Cleared by any non-loopback interface that does not fit; en0 addresses other than IPv4 are
    // neither counted nor rejected.
    bool expected = true;
    bool sawPhone = false;
    for (ifaddrs* i = interfaces; i; i = i->ifa_next) {
        if (i->ifa_flags & IFF_LOOPBACK)
            continue;
        if (network == Network::loopbackOnly || std::strcmp(i->ifa_name, "en0") != 0) {
            expected = false;
        } else if (i->ifa_addr && i->ifa_addr->sa_family == AF_INET) {
            const auto* address = reinterpret_cast<const sockaddr_in*>(i->ifa_addr);
            sawPhone = sawPhone || ntohl(address->sin_addr.s_addr) == 0x0A4D0001; // 10.77.0.1
            expected = expected && (ntohl(address->sin_addr.s_addr) & 0xFFFFFF00) == 0x0A4D0000;
        }
    }
    freeifaddrs(interfaces);
    if (network == Network::testLan)
        return expected && sawPhone && std::getenv("VORN_TEST_LAN");
    return expected;
}

} // namespace

void enter(Network network, const char* script, int argc, char** argv)
{
    if (inside(network))
        return;
    // The marker set below survives execv, so a relaunched process that still finds the wrong
    // network exits here.
    if (std::getenv("VORN_SANDBOX_ENTERED")) {
        std::fprintf(stderr, "refusing to run: this is not the network the program was built for\n");
        std::exit(2);
    }
    setenv("VORN_SANDBOX_ENTERED", "1", 1);
    char self[4096] = {};
    // At most size minus one bytes are read into the zeroed buffer, which keeps the path
    // terminated.
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0)
        std::exit(2);
    std::vector<char*> command{const_cast<char*>("/bin/bash"), const_cast<char*>(script), self};
    for (int i = 1; i < argc; ++i)
        command.push_back(argv[i]);
    command.push_back(nullptr);
    execv(command[0], command.data());
    std::perror("cannot enter the sandbox");
    std::exit(2);
}

} // namespace Sandbox
