#pragma once

#include <cstddef>
#include <memory>
#include <vector>

// Loudness of a mono or stereo signal after ITU-R BS.1770 / EBU R 128, measured
// by libebur128: momentary (last 400 ms) and short-term (last 3 s) loudness,
// and, since the last reset, the gated integrated loudness, the loudness range
// (EBU Tech 3342), the true peak and the highest momentary and short-term
// loudness. Not thread-safe: one thread feeds it and reads it (the audio
// thread), and hands a Reading to the main thread.
// Every reading that has nothing to measure (no input, silence, everything
// below the absolute gate of -70 LUFS) is -infinity, never NaN; so is a range
// with nothing to range over.
class LoudnessMeter {
public:
    // The largest block interleaved at once; longer blocks are fed in chunks.
    static constexpr std::size_t chunkFrames = 4096;

    struct Reading {
        double momentary;    // LUFS
        double shortTerm;    // LUFS
        double integrated;   // LUFS
        double range;        // LU
        double truePeak;     // dBTP, the highest of the channels
        double maxMomentary; // LUFS, since the last reset
        double maxShortTerm; // LUFS, since the last reset
        bool measured;       // any frame was added since the last reset

        // Readings are never NaN, so equal figures compare equal, silence too.
        bool operator==(const Reading&) const = default;
    };

    // channels is 1 or 2; throws std::invalid_argument for any other count or
    // a rate the library refuses.
    LoudnessMeter(unsigned channels, unsigned long sampleRate);
    ~LoudnessMeter();
    LoudnessMeter(const LoudnessMeter&) = delete;
    LoudnessMeter& operator=(const LoudnessMeter&) = delete;

    // Forgets the integration, range, true peak and maxima: a new programme
    // starts, while momentary and short-term loudness carry on over the audio
    // already heard. Allocates (the library has no reset of its own), so call
    // it between blocks, not per block.
    void reset();

    // Channel 0 and channel 1 of a block; right is ignored by a mono meter.
    // A stereo meter given no right channel meters left on both sides, as
    // one signal reproduced centred. Does not allocate.
    void addPlanar(const float* left, const float* right, std::size_t frames);

    double momentaryLufs() const;
    double shortTermLufs() const;
    double integratedLufs() const;
    double rangeLu() const;
    double truePeakDbtp() const;
    Reading reading() const;

private:
    struct Library; // one state of the library, kept out of this header

    // Feeds frames that do not cross a 100 ms step, interleaved for a stereo
    // meter, and takes the maxima when they end on one.
    void addWithinStep(const float* frames, std::size_t count);
    // Until the true peak's filter has taken in this programme only: no limit after.
    std::size_t framesUntilFilterHoldsProgramme() const;

    unsigned channels_;
    unsigned long sampleRate_;
    std::size_t stepFrames_;           // 100 ms: how often the maxima look at the windows
    std::size_t framesIntoStep_ = 0;   // since the last step
    std::unique_ptr<Library> windows_; // momentary, short-term and the true peak's filter, never reset
    std::unique_ptr<Library> programme_;
    std::vector<float> interleaved_; // chunkFrames stereo frames, sized once
    bool measured_ = false;
    double truePeak_ = 0; // linear, the highest of the channels since the reset
    double maxMomentary_;
    double maxShortTerm_;
};
