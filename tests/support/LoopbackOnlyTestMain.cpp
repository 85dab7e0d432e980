// Test main for suites that open sockets. Such a suite must never reach a
// real network, however it is started: unless the process already sits in a
// namespace whose only interface is loopback, it re-executes itself inside
// one (scripts/loopback-only.sh), and refuses to run if that fails.

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <ifaddrs.h>
#include <net/if.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

bool onlyLoopbackInterfaces()
{
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0)
        return false;
    bool onlyLoopback = true;
    for (ifaddrs* i = interfaces; i; i = i->ifa_next)
        if (!(i->ifa_flags & IFF_LOOPBACK))
            onlyLoopback = false;
    freeifaddrs(interfaces);
    return onlyLoopback;
}

} // namespace

int main(int argc, char** argv)
{
    if (!onlyLoopbackInterfaces()) {
        if (std::getenv("VORN_LOOPBACK_ONLY")) {
            std::fprintf(stderr, "refusing to run: the network namespace has interfaces besides loopback\n");
            return 2;
        }
        setenv("VORN_LOOPBACK_ONLY", "1", 1);
        std::vector<char*> command{const_cast<char*>("/bin/bash"), const_cast<char*>(VORN_LOOPBACK_ONLY_SCRIPT)};
        char self[4096] = {};
        if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0)
            return 2;
        command.push_back(self);
        for (int i = 1; i < argc; ++i)
            command.push_back(argv[i]);
        command.push_back(nullptr);
        execv(command[0], command.data());
        std::perror("cannot enter a loopback-only namespace");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
