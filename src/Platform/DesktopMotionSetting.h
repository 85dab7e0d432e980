#pragma once

#include <functional>
#include <optional>

// The desktop's own switch for animations (GNOME's "enable-animations"),
// where the desktop publishes one.
class DesktopMotionSetting {
public:
    // Whether the desktop animates; nothing where it publishes no such setting.
    using Changed = std::function<void(std::optional<bool> animationsEnabled)>;

    virtual ~DesktopMotionSetting() = default;
    // Reports the setting once it is read, then on every change while the
    // desktop signals them; `changed` runs on the main thread. Main thread only.
    virtual void watch(Changed changed) = 0;
};
