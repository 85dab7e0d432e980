#pragma once

#include "Services/Meters/BandLayout.h"

#include <atomic>
#include <memory>
#include <vector>

// Hands the microphone's correction curve from the main thread to the audio
// thread with neither a lock nor an allocation on the audio thread, which
// reads one pointer per block. Every distinct curve handed over is kept for
// this object's life, so a pointer read just before a newer hand-over stays
// valid however long that block takes; a run uses a few profiles at most.
class CurveHandOff {
public:
    explicit CurveHandOff(const BandLayout::Levels& initial) { publish(initial); }

    // Main thread only.
    void publish(const BandLayout::Levels& curve)
    {
        for (const std::unique_ptr<const BandLayout::Levels>& kept : kept_)
            if (*kept == curve) {
                current_.store(kept.get(), std::memory_order_release);
                return;
            }
        kept_.push_back(std::make_unique<const BandLayout::Levels>(curve));
        current_.store(kept_.back().get(), std::memory_order_release);
    }

    // Any thread.
    const BandLayout::Levels& current() const { return *current_.load(std::memory_order_acquire); }

private:
    std::vector<std::unique_ptr<const BandLayout::Levels>> kept_;
    std::atomic<const BandLayout::Levels*> current_{nullptr};
};
