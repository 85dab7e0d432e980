#pragma once

#include "Platform/DesktopMotionSetting.h"

// A desktop setting the test sets: watch() reports it at once and set()
// reports each change.
class FixedDesktopMotionSetting : public DesktopMotionSetting {
public:
    explicit FixedDesktopMotionSetting(std::optional<bool> animationsEnabled = std::nullopt)
        : animationsEnabled_(animationsEnabled)
    {
    }

    void watch(Changed changed) override
    {
        changed_ = std::move(changed);
        changed_(animationsEnabled_);
    }

    void set(std::optional<bool> animationsEnabled)
    {
        animationsEnabled_ = animationsEnabled;
        if (changed_)
            changed_(animationsEnabled_);
    }

private:
    std::optional<bool> animationsEnabled_;
    Changed changed_;
};
