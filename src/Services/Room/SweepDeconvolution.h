#pragma once

#include "Services/Room/ImpulseResponse.h"

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

// Turns the recording of the room's exponential sine sweep into its linear
// impulse response: the recording is convolved, through real-input FFTs, with
// the sweep's inverse filter (the sweep reversed in time, falling 6 dB per
// octave), corrected for what the sweep's fades leave out, so that the
// response reads 0 dB wherever the sweep played. The harmonic distortion
// products land ahead of the linear response's peak and are cut off.
// Keeps its filter's spectrum for the last recording length it saw; one
// deconvolver serves one thread at a time.
class SweepDeconvolver {
public:
    static constexpr double leadInSeconds = 0.1; // kept ahead of the peak: the band edges ring both ways
    static constexpr double shortestTailSeconds = 0.1;

    // The sweep as played, with its band and duration (SineSweep's by default).
    explicit SweepDeconvolver(double sampleRate);
    SweepDeconvolver(std::vector<float> sweep, double sampleRate, double startHz, double endHz);
    ~SweepDeconvolver();
    SweepDeconvolver(const SweepDeconvolver&) = delete;
    SweepDeconvolver& operator=(const SweepDeconvolver&) = delete;

    // `recording` starts with the sweep and goes on for the room's tail.
    ImpulseResponseOutcome deconvolve(std::span<const float> recording);

    // What a perfect loopback recorded over `recordingFrames` deconvolves to:
    // the measurement's own response, all that the sweep's band and fades and
    // the inverse filter leave of a flat system. Empty for a recording too
    // short to deconvolve.
    const ImpulseResponse& ownResponse(std::size_t recordingFrames);

private:
    struct Filter;
    Filter& filterFor(std::size_t recordingFrames);
    std::vector<float> inverseFilter() const;
    // The first sample of the convolution free of wrap-around.
    std::size_t firstClean() const;
    // The loudest sample of the convolution from firstClean() to `end`.
    std::size_t peakOf(const std::vector<float>& convolved, std::size_t end) const;
    // The convolution from the lead-in before `peak` to `end`.
    ImpulseResponse responseAt(const std::vector<float>& convolved, std::size_t peak, std::size_t end) const;

    std::vector<float> sweep_;
    double sampleRate_;
    double startHz_;
    double endHz_;
    std::unique_ptr<Filter> filter_;
};
