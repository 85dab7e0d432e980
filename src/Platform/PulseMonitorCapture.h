#pragma once

#include <cstddef>
#include <memory>

class BlockCutter;
class PulseConnection;
struct pa_stream;

// Records the system's own playback, the monitor of the default output, in
// stereo 32-bit float, straight from PulseAudio: Qt Multimedia hides monitor
// sources. Frames are handed to the cutter on libpulse's mainloop thread as
// they arrive. Start and stop from one thread; neither waits for audio.
class PulseMonitorCapture {
public:
    static constexpr int channelCount = 2;

    explicit PulseMonitorCapture(BlockCutter& cutter);
    ~PulseMonitorCapture();

    // Whether a sound server answers and has a default output to monitor.
    static bool hasDefaultOutput();

    // Opens the stream at `sampleRate`, asking for fragments of about
    // `fragmentSeconds`; false when there is no server or no such output.
    bool start(double sampleRate, double fragmentSeconds);
    void stop();
    bool isRunning() const { return stream_ != nullptr; }

private:
    bool openStream(double sampleRate, double fragmentSeconds);
    static void onReadable(pa_stream* stream, std::size_t bytes, void* self);

    BlockCutter& cutter_;
    std::unique_ptr<PulseConnection> connection_;
    pa_stream* stream_ = nullptr;
};
