#pragma once

#include "FractionalDelay.h"

#include <QString>

#include <memory>
#include <optional>

// A listening room with two monitors, simulated between the private
// PulseAudio server's speaker and its microphone (PrivatePulseServer with
// Input::room): what is played into "testsink" reaches "roommic" as a
// microphone in front of the two monitors would hear it. The left monitor
// plays the sink's channel 0, the right one channel 1; each arrives after a
// delay of its own (any fraction of a sample) at a level of its own, and the
// room adds one mode (a peaking resonance) and, if asked, a noise floor to
// their sum.
//
// The relay reads the sink's monitor and plays into "roomsink" on a thread of
// its own, from start() to its destruction, every sample in once and out once:
// its latency (about half a second, buffered against the thread being held up)
// never changes, so within one recording the relative timing of what the two
// channels played comes out exact to a fraction of a sample. A gap (the
// room's output running dry, or more queued than it holds) would break that,
// and is counted in glitches().
class SimulatedRoom {
public:
    static constexpr int rate = 48000;

    struct Monitor {
        double delaySamples = 0; // ≥ 0
        double gainDb = 0;
    };
    // A peaking biquad (RBJ cookbook) on the sum of the two monitors.
    struct Mode {
        double frequency = 100;
        double gainDb = 0;
        double q = 1;
    };
    struct Description {
        Monitor left;
        Monitor right;
        Mode mode;
        std::optional<double> noiseFloorDb; // white noise, RMS in dB full scale
    };

    // What the delay filters add to every monitor's delay, in samples.
    static constexpr int filterDelay = FractionalDelay::halfLength;

    explicit SimulatedRoom(const Description& room);
    ~SimulatedRoom();

    // Connects to the server that PULSE_SERVER names and starts relaying.
    bool start(QString* error);

    // Gaps in the relay since start(): underflows and overflows of its
    // output, holes in its input, a stream that failed. Each one moves
    // everything after it.
    int glitches() const;

private:
    struct Relay;
    std::unique_ptr<Relay> relay_;
};
