#pragma once

#include "Platform/AppInstance.h"

#include <optional>

class QWindow;

// The app's one window per user and settings file: what a launch does when
// another already runs, and what the running one does when asked again.
namespace SingleWindow {

// After `instance` has started: nothing when this launch runs the app (with
// a warning line where it runs without the guard); otherwise the line for
// the console and the exit status of a launch that leaves at once.
struct Outcome {
    bool runsApp = true;
    int exitCode = 0;
    QString output;
    QString warning;
};
Outcome outcome(AppInstance::Start start, const AppInstance& instance);

// Shows, raises and activates `window` each time another launch asks, with
// a console line.
void showOnRequest(AppInstance& instance, QWindow& window);

} // namespace SingleWindow
