/*
 * Relays audio through a simulated room on a PulseAudio threaded mainloop: a record stream on the
 * test sink's monitor delivers stereo float frames, RoomSound turns each block into mono
 * microphone samples, and the read callback writes them at once into a playback stream on the room
 * sink. Relay owns the loop, context and both streams, and its destructor tears them down under
 * the loop's lock.
 */
#include "SimulatedRoom.h"

#include "Biquad.h"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr char inputSource[] = "testsink.monitor";
constexpr char outputSink[] = "roomsink";
// Stereo in and mono out at the same rate, so each input frame yields exactly one output sample.
constexpr pa_sample_spec inputFormat{PA_SAMPLE_FLOAT32LE, SimulatedRoom::rate, 2};
constexpr pa_sample_spec outputFormat{PA_SAMPLE_FLOAT32LE, SimulatedRoom::rate, 1};
// What the room's output holds: twice as long as the relay's thread was seen
// held up (a quarter of a second, on two cores shared by a dozen jobs).
constexpr pa_usec_t outputBufferUsec = 500'000;
// The record stream hands over 10 ms at a time: at 48000 Hz and two float channels, 480 frames or
// 3840 bytes.
constexpr pa_usec_t inputFragmentUsec = 10'000;
// Far more than ever waits: an overflow shows as the output's underflow first.
constexpr pa_usec_t inputBufferUsec = 2'000'000;

// Decibels to a linear amplitude factor, e.g. -20 dB gives 0.1 and 0 dB gives 1.
double fromDb(double db) { return std::pow(10.0, db / 20); }

// The room itself: stereo frames in, what the microphone hears out.
class RoomSound {
public:
    explicit RoomSound(const SimulatedRoom::Description& room)
        : left_(room.left.delaySamples, fromDb(room.left.gainDb))
        , right_(room.right.delaySamples, fromDb(room.right.gainDb))
        , mode_(Biquad::peaking(room.mode.frequency, room.mode.gainDb, room.mode.q, SimulatedRoom::rate))
        , noiseDeviation_(room.noiseFloorDb ? fromDb(*room.noiseFloorDb) : 0)
        , kept_(std::max(left_.span(), right_.span()) - 1)
        , leftHistory_(kept_)
        , rightHistory_(kept_)
    {
    }

    // Returns a buffer reused by every call, valid until the next one; its length equals `count`.
    const std::vector<float>& hear(const float* frames, std::size_t count)
    {
        for (std::size_t n = 0; n < count; ++n) {
            // Frames are interleaved: even indices go to the left monitor (channel 0), odd ones to
            // the right.
            leftHistory_.push_back(frames[2 * n]);
            rightHistory_.push_back(frames[2 * n + 1]);
        }
        heard_.resize(count);
        for (std::size_t n = 0; n < count; ++n) {
            // The histories hold kept_ earlier samples ahead of this block, so frame n sits at
            // kept_ + n.
            const std::size_t current = kept_ + n;
            const double sum = left_.output(leftHistory_, current) + right_.output(rightHistory_, current);
            // The mode filter's state and the noise generator carry over between blocks, so the
            // output does not depend on how the input was split.
            heard_[n] = static_cast<float>(mode_.step(sum, modeState_) + noiseDeviation_ * noise_(random_));
        }
        leftHistory_.erase(leftHistory_.begin(), leftHistory_.end() - static_cast<std::ptrdiff_t>(kept_));
        rightHistory_.erase(rightHistory_.begin(), rightHistory_.end() - static_cast<std::ptrdiff_t>(kept_));
        return heard_;
    }

private:
    FractionalDelay left_;
    FractionalDelay right_;
    Biquad mode_;
    Biquad::State modeState_;
    double noiseDeviation_;
    std::mt19937 random_{20240};
    std::normal_distribution<double> noise_;
    // The past inputs the delays still read.
    std::size_t kept_;
    std::vector<float> leftHistory_;
    std::vector<float> rightHistory_;
    std::vector<float> heard_;
};

// For example, 500 ms of the mono output format is 24000 frames of 4 bytes, 96000 bytes.
std::uint32_t bytes(pa_usec_t usec, const pa_sample_spec& format)
{
    return static_cast<std::uint32_t>(pa_usec_to_bytes(usec, &format));
}

} // namespace

// libpulse's objects and the room, used on the mainloop's thread, or under
// its lock.
struct SimulatedRoom::Relay {
    explicit Relay(const Description& room)
        : sound(room)
    {
    }
    ~Relay()
    {
        if (!loop)
            return;
        pa_threaded_mainloop_lock(loop);
        for (pa_stream* stream : {input, output}) {
            if (stream) {
                // Callbacks are cleared first so that none can run against a relay being
                // destroyed.
                pa_stream_set_state_callback(stream, nullptr, nullptr);
                pa_stream_set_read_callback(stream, nullptr, nullptr);
                pa_stream_disconnect(stream);
                pa_stream_unref(stream);
            }
        }
        if (context) {
            pa_context_set_state_callback(context, nullptr, nullptr);
            pa_context_disconnect(context);
            pa_context_unref(context);
        }
        // Unlocked before stopping, because pa_threaded_mainloop_stop must not be called with the
        // loop's lock held.
        pa_threaded_mainloop_unlock(loop);
        pa_threaded_mainloop_stop(loop);
        pa_threaded_mainloop_free(loop);
    }

    // Wakes a settle() waiting on the loop; every state change of the context or a stream reaches
    // it.
    static void wake(void* self) { pa_threaded_mainloop_signal(static_cast<Relay*>(self)->loop, 0); }
    static void countGlitch(pa_stream*, void* self) { ++static_cast<Relay*>(self)->glitches; }
    // A stream that fails stops the relay for good: one more gap.
    static void onStateChange(pa_stream* stream, void* self)
    {
        if (pa_stream_get_state(stream) == PA_STREAM_FAILED)
            countGlitch(stream, self);
        wake(self);
    }

    // Waits, holding the lock, until `state` of `object` settles; whether it is ready.
    template <typename Object, typename State>
    bool settle(Object* object, State (*state)(const Object*), State ready, bool (*good)(State))
    {
        // pa_threaded_mainloop_wait releases the lock while waiting; a state that is no longer
        // good, such as failed, ends the wait with false.
        while (good(state(object)) && state(object) != ready)
            pa_threaded_mainloop_wait(loop);
        return state(object) == ready;
    }

    bool connect(QString* error)
    {
        loop = pa_threaded_mainloop_new();
        context = pa_context_new(pa_threaded_mainloop_get_api(loop), "Sala simulada");
        pa_context_set_state_callback(
            context, [](pa_context*, void* self) { wake(self); }, this);
        // NOAUTOSPAWN keeps libpulse from launching a server when none is found; the null server
        // name leaves the choice to the environment.
        if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 ||
            pa_threaded_mainloop_start(loop) < 0) {
            *error = QStringLiteral("no sound server: ") + pa_strerror(pa_context_errno(context));
            return false;
        }
        pa_threaded_mainloop_lock(loop);
        const bool connected = settle(
                                   context, pa_context_get_state, PA_CONTEXT_READY,
                                   +[](pa_context_state_t state) { return PA_CONTEXT_IS_GOOD(state) != 0; }) &&
                               openStreams();
        if (!connected)
            *error = QStringLiteral("the room did not open: ") + pa_strerror(pa_context_errno(context));
        pa_threaded_mainloop_unlock(loop);
        return connected;
    }

    // The output first: it starts playing once its buffer is full, from the
    // input's first frames on.
    bool openStreams()
    {
        output = pa_stream_new(context, "Sala simulada: micrófono", &outputFormat, nullptr);
        input = pa_stream_new(context, "Sala simulada: monitores", &inputFormat, nullptr);
        if (!output || !input)
            return false;
        for (pa_stream* stream : {output, input})
            pa_stream_set_state_callback(stream, &Relay::onStateChange, this);
        pa_stream_set_underflow_callback(output, &Relay::countGlitch, this);
        pa_stream_set_overflow_callback(output, &Relay::countGlitch, this);
        pa_stream_set_read_callback(input, &Relay::onReadable, this);

        const std::uint32_t unset = static_cast<std::uint32_t>(-1);
        // Fields are maxlength, tlength, prebuf, minreq, fragsize: the output targets 500 ms
        // queued and may hold twice that; -1 leaves a field to the server.
        const pa_buffer_attr played{2 * bytes(outputBufferUsec, outputFormat), bytes(outputBufferUsec, outputFormat),
                                    unset, unset, unset};
        const pa_buffer_attr recorded{bytes(inputBufferUsec, inputFormat), unset, unset, unset,
                                      bytes(inputFragmentUsec, inputFormat)};
        const auto good = +[](pa_stream_state_t state) { return PA_STREAM_IS_GOOD(state) != 0; };
        // Short-circuit order: the output must be ready before recording starts, since every read
        // callback writes into it.
        return pa_stream_connect_playback(output, outputSink, &played, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr) ==
                   0 &&
               settle(output, pa_stream_get_state, PA_STREAM_READY, good) &&
               pa_stream_connect_record(input, inputSource, &recorded, PA_STREAM_ADJUST_LATENCY) == 0 &&
               settle(input, pa_stream_get_state, PA_STREAM_READY, good);
    }

    // Runs on the mainloop thread with its lock held, draining every fragment that is readable.
    static void onReadable(pa_stream* stream, std::size_t, void* self)
    {
        auto& relay = *static_cast<Relay*>(self);
        while (pa_stream_readable_size(stream) > 0) {
            const void* data = nullptr;
            std::size_t size = 0;
            // A zero size means nothing is left; nothing was peeked, so nothing needs dropping.
            if (pa_stream_peek(stream, &data, &size) < 0 || size == 0)
                return;
            if (data) {
                const std::vector<float>& heard =
                    relay.sound.hear(static_cast<const float*>(data), size / pa_frame_size(&inputFormat));
                // A null free callback makes libpulse copy the samples, so the reused buffer may
                // change afterwards.
                pa_stream_write(relay.output, heard.data(), heard.size() * sizeof(float), nullptr, 0, PA_SEEK_RELATIVE);
            } else {
                // Null data with a nonzero size is a hole in the recording: skipped, but counted.
                ++relay.glitches;
            }
            // Required after each nonempty peek, hole or not, before the next peek.
            pa_stream_drop(stream);
        }
    }

    RoomSound sound;
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    pa_stream* input = nullptr;
    pa_stream* output = nullptr;
    // Atomic because glitches() reads it from the test's thread without the loop's lock.
    std::atomic<int> glitches = 0;
};

SimulatedRoom::SimulatedRoom(const Description& room)
    : relay_(std::make_unique<Relay>(room))
{
}

SimulatedRoom::~SimulatedRoom() = default;

bool SimulatedRoom::start(QString* error) { return relay_->connect(error); }

int SimulatedRoom::glitches() const { return relay_->glitches; }
