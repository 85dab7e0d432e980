// Test main for suites that open sockets. Such a suite must never reach a
// real network, however it is started: unless the process already sits in
// its sandbox, it re-executes itself inside one (VORN_SANDBOX_SCRIPT), and
// refuses to run if the network it finds there is not the expected one.
//
//   loopback sandbox: the only interface is loopback;
//   LAN sandbox (VORN_SANDBOX_LAN): besides loopback only en0, 10.77.0.1/24.

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

bool insideSandbox()
{
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0)
        return false;
    bool expected = true;
    bool sawPhone = false;
    for (ifaddrs* i = interfaces; i; i = i->ifa_next) {
        if (i->ifa_flags & IFF_LOOPBACK)
            continue;
#ifdef VORN_SANDBOX_LAN
        if (std::strcmp(i->ifa_name, "en0") != 0) {
            expected = false;
        } else if (i->ifa_addr && i->ifa_addr->sa_family == AF_INET) {
            const auto* address = reinterpret_cast<const sockaddr_in*>(i->ifa_addr);
            sawPhone = sawPhone || ntohl(address->sin_addr.s_addr) == 0x0A4D0001; // 10.77.0.1
            expected = expected && (ntohl(address->sin_addr.s_addr) & 0xFFFFFF00) == 0x0A4D0000;
        }
#else
        expected = false;
#endif
    }
    freeifaddrs(interfaces);
#ifdef VORN_SANDBOX_LAN
    return expected && sawPhone && std::getenv("VORN_TEST_LAN");
#else
    (void)sawPhone;
    return expected;
#endif
}

bool onlyListing(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0)
            return true;
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    // Listing the tests (as the build does) opens no socket and needs no sandbox.
    if (!onlyListing(argc, argv) && !insideSandbox()) {
        if (std::getenv("VORN_SANDBOX_ENTERED")) {
            std::fprintf(stderr, "refusing to run: this is not the network the suite was built for\n");
            return 2;
        }
        setenv("VORN_SANDBOX_ENTERED", "1", 1);
        char self[4096] = {};
        if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0)
            return 2;
        std::vector<char*> command{const_cast<char*>("/bin/bash"), const_cast<char*>(VORN_SANDBOX_SCRIPT), self};
        for (int i = 1; i < argc; ++i)
            command.push_back(argv[i]);
        command.push_back(nullptr);
        execv(command[0], command.data());
        std::perror("cannot enter the sandbox");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
