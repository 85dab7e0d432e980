// The main of benchmarks that open sockets: they run in a loopback-only
// namespace, entering it by themselves when started outside it, with a Qt
// application object for the event loop.
#include "Sandbox.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    Sandbox::enter(Sandbox::Network::loopbackOnly, VORN_SANDBOX_SCRIPT, argc, argv);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
