// Test main for suites that open sockets: they always run in their sandbox
// (Sandbox.h), a loopback-only namespace or the test LAN (VORN_SANDBOX_LAN).

#include "Sandbox.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cstring>

namespace {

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
#ifdef VORN_SANDBOX_LAN
    constexpr auto network = Sandbox::Network::testLan;
#else
    constexpr auto network = Sandbox::Network::loopbackOnly;
#endif
    // Listing the tests (as the build does) opens no socket and needs no sandbox.
    if (!onlyListing(argc, argv))
        Sandbox::enter(network, VORN_SANDBOX_SCRIPT, argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
