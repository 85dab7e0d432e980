#pragma once

#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <initializer_list>
#include <unistd.h>
#include <vector>

// What the benchmarks that draw under Xvfb share: CPU clocks, running the
// real event loop for a while, and starting under xvfb-run when there is no
// display.
namespace XvfbBench {

// CPU seconds of `clock` (CLOCK_PROCESS_CPUTIME_ID, CLOCK_THREAD_CPUTIME_ID, …).
inline double cpuSeconds(clockid_t clock)
{
    timespec time{};
    clock_gettime(clock, &time);
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
}

inline void runEventLoop(double seconds)
{
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

// Without a display, re-runs this program under xvfb-run with the xcb
// platform and `environment` ("NAME=value"); returns only when there is a
// display already, or false when xvfb-run could not be started.
inline bool ensureDisplay(int argc, char** argv, std::initializer_list<const char*> environment = {})
{
    if (!qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return true;
    std::vector<char*> command{const_cast<char*>("xvfb-run"), const_cast<char*>("-a"),
                               const_cast<char*>("-s"),       const_cast<char*>("-screen 0 1280x1024x24"),
                               const_cast<char*>("env"),      const_cast<char*>("QT_QPA_PLATFORM=xcb")};
    for (const char* setting : environment)
        command.push_back(const_cast<char*>(setting));
    command.insert(command.end(), argv, argv + argc);
    command.push_back(nullptr);
    execvp(command[0], command.data());
    perror("xvfb-run");
    return false;
}

} // namespace XvfbBench
