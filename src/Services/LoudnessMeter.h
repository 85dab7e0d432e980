#pragma once

#include <cstddef>
#include <memory>
#include <vector>

// Loudness of a mono or stereo signal after ITU-R BS.1770 / EBU R 128, measured
// by libebur128: momentary loudness (last 400 ms), gated integrated loudness
// and true peak since the last reset. Not thread-safe: one thread feeds it and
// reads it (the audio thread), and hands a Reading to the main thread.
// Every reading that has nothing to measure (no input, silence, everything
// below the absolute gate of -70 LUFS) is -infinity, never NaN.
class LoudnessMeter {
public:
    // The largest block interleaved at once; longer blocks are fed in chunks.
    static constexpr std::size_t chunkFrames = 4096;

    struct Reading {
        double momentary;  // LUFS
        double integrated; // LUFS
        double truePeak;   // dBTP, the highest of the channels
        bool measured;     // any frame was added since the last reset
    };

    // channels is 1 or 2; throws std::invalid_argument for any other count or
    // a rate the library refuses.
    LoudnessMeter(unsigned channels, unsigned long sampleRate);
    ~LoudnessMeter();
    LoudnessMeter(const LoudnessMeter&) = delete;
    LoudnessMeter& operator=(const LoudnessMeter&) = delete;

    // Forgets everything measured: a new integration starts. Allocates (the
    // library has no reset of its own), so call it between blocks, not per block.
    void reset();

    // Channel 0 and channel 1 of a block; right is ignored by a mono meter.
    // A stereo meter given no right channel meters left on both sides, as
    // one signal reproduced centred. Does not allocate.
    void addPlanar(const float* left, const float* right, std::size_t frames);

    double momentaryLufs() const;
    double integratedLufs() const;
    double truePeakDbtp() const;
    Reading reading() const;

private:
    struct Library; // the library's state, kept out of this header

    unsigned channels_;
    unsigned long sampleRate_;
    std::unique_ptr<Library> library_;
    std::vector<float> interleaved_; // chunkFrames stereo frames, sized once
    bool measured_ = false;
};
