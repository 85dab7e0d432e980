// The simulated room between the private PulseAudio server's speaker and its
// microphone: what a stereo stream plays comes back from each monitor with its
// delay (to a fraction of a sample) and level, the room's mode on top, and
// the relay's latency stays put.

#include "AudioSignals.h"
#include "Biquad.h"
#include "EventWait.h"
#include "PulseEnvironment.h"
#include "Services/Room/ArrivalTime.h"
#include "SimulatedRoom.h"

#include <gtest/gtest.h>

#include <pulse/simple.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <future>
#include <iostream>
#include <numbers>
#include <optional>
#include <vector>

namespace {

[[maybe_unused]] testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new PulseEnvironment(PrivatePulseServer::Input::room));
PrivatePulseServer* const& pulse = PulseEnvironment::server;

constexpr int rate = SimulatedRoom::rate;
constexpr std::size_t second = rate;

const SimulatedRoom::Description room{
    .left = {.delaySamples = 288.0, .gainDb = 0},
    .right = {.delaySamples = 293.6, .gainDb = -3},
    .mode = {.frequency = 80, .gainDb = 6, .q = 4},
    .noiseFloorDb = -90,
};

// A click with all its energy between 2 and 16 kHz, far above the mode: a
// Blackman-windowed band-pass, symmetric about `centre`, its peak at 0.5.
void addClick(std::vector<float>& channel, std::size_t centre)
{
    constexpr int half = 48;
    const auto lowPass = [](double cutoff, int n) {
        const double x = 2 * cutoff / rate * n;
        return 2 * cutoff / rate * (n == 0 ? 1 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x));
    };
    const double peak = lowPass(16000, 0) - lowPass(2000, 0);
    for (int n = -half; n <= half; ++n) {
        const double phase = std::numbers::pi * n / (half + 1);
        const double window = 0.42 + 0.5 * std::cos(phase) + 0.08 * std::cos(2 * phase);
        channel[centre + static_cast<std::size_t>(n)] +=
            static_cast<float>(0.5 / peak * (lowPass(16000, n) - lowPass(2000, n)) * window);
    }
}

// What a source of the private server hears for `seconds`, from the moment
// the constructor returns, recorded on a thread of its own.
class Recording {
public:
    static constexpr const char* microphone = nullptr; // the default input: the room's

    Recording(const char* source, int channels, double seconds)
        : samples_(static_cast<std::size_t>(seconds * rate) * static_cast<std::size_t>(channels))
    {
        const pa_sample_spec format{PA_SAMPLE_FLOAT32LE, rate, static_cast<std::uint8_t>(channels)};
        stream_ = pa_simple_new(nullptr, "SimulatedRoomTest", PA_STREAM_RECORD, source, "grabación", &format, nullptr,
                                nullptr, nullptr);
        if (stream_)
            reading_ = std::async(std::launch::async, [this] {
                return pa_simple_read(stream_, samples_.data(), samples_.size() * sizeof(float), nullptr) == 0;
            });
    }
    ~Recording()
    {
        if (reading_.valid())
            reading_.wait();
        if (stream_)
            pa_simple_free(stream_);
    }

    // Keeps the event loop running (it feeds the player) until the recording
    // is whole; empty if it failed. Frames are interleaved.
    std::vector<float> samples()
    {
        const auto done = [&] { return reading_.wait_for(std::chrono::seconds(0)) == std::future_status::ready; };
        if (!reading_.valid() || !waitUntil(done, static_cast<double>(samples_.size()) / rate + 10) || !reading_.get())
            return {};
        return samples_;
    }

private:
    std::vector<float> samples_;
    pa_simple* stream_ = nullptr;
    std::future<bool> reading_;
};

// RMS level in dB full scale of `length` samples from `from`.
double levelDb(const std::vector<float>& recording, std::size_t from, std::size_t length)
{
    double energy = 0;
    for (std::size_t n = from; n < from + length; ++n)
        energy += static_cast<double>(recording[n]) * recording[n];
    return 10 * std::log10(energy / static_cast<double>(length));
}

// Two clicks heard about `apart` samples apart, the first no quieter than
// the second: it is the loudest sound that leaves room for the second.
struct ClickPair {
    double arrivalDifference; // in samples, to a hundredth
    double levelDifferenceDb;
};

std::optional<ClickPair> clickPair(const std::vector<float>& heard, std::size_t apart)
{
    constexpr std::size_t reach = 200; // wider than a click, narrower than a delay
    if (heard.size() < apart + 4 * reach)
        return std::nullopt;
    const auto loudest = [&](std::size_t from, std::size_t to) {
        const auto first = heard.begin() + static_cast<std::ptrdiff_t>(from);
        const auto last = heard.begin() + static_cast<std::ptrdiff_t>(to);
        return from +
               static_cast<std::size_t>(
                   std::max_element(first, last, [](float a, float b) { return std::abs(a) < std::abs(b); }) - first);
    };
    const auto arrival = [&](std::size_t peak) {
        const std::vector<float> around(heard.begin() + static_cast<std::ptrdiff_t>(peak - reach),
                                        heard.begin() + static_cast<std::ptrdiff_t>(peak + reach));
        return static_cast<double>(peak - reach) + ArrivalTime::directSoundIndex(around).value_or(0);
    };
    const std::size_t first = loudest(reach, heard.size() - apart - 2 * reach);
    const std::size_t second = loudest(first + apart - reach, first + apart + reach);
    return ClickPair{arrival(second) - arrival(first),
                     levelDb(heard, second - reach, 2 * reach) - levelDb(heard, first - reach, 2 * reach)};
}

class SimulatedRoomTest : public testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(simulated.start(&error)) << error.toStdString();
    }
    void TearDown() override { EXPECT_EQ(simulated.glitches(), 0); }

    // Plays `left` and `right` into testsink and returns what the microphone
    // heard, from before the stream starts to well after it ends.
    static std::vector<float> playAndRecord(const std::vector<float>& left, const std::vector<float>& right)
    {
        Recording microphone(Recording::microphone, 1, recordedSeconds(left));
        EXPECT_TRUE(pulse->play(interleave(left, right), 2));
        std::vector<float> heard = microphone.samples();
        EXPECT_FALSE(heard.empty()) << "the microphone could not be recorded";
        return heard;
    }
    // Long enough for the player's and the relay's latencies.
    static double recordedSeconds(const std::vector<float>& played)
    {
        return static_cast<double>(played.size()) / rate + 1.5;
    }

    SimulatedRoom simulated{room};
};

TEST_F(SimulatedRoomTest, EachMonitorArrivesWithItsDelayAndLevel)
{
    constexpr std::size_t leftClick = 15000;
    constexpr std::size_t apart = second / 2;
    std::vector<float> left(2 * second);
    std::vector<float> right(2 * second);
    addClick(left, leftClick);
    addClick(right, leftClick + apart);

    const std::optional<ClickPair> clicks = clickPair(playAndRecord(left, right), apart);
    ASSERT_TRUE(clicks.has_value());
    const double expected = apart + room.right.delaySamples - room.left.delaySamples;
    EXPECT_NEAR(clicks->arrivalDifference, expected, 0.01e-3 * rate);
    EXPECT_NEAR(clicks->levelDifferenceDb, room.right.gainDb - room.left.gainDb, 0.1);
    std::cout << "arrival difference off by " << clicks->arrivalDifference - expected << " samples, level by "
              << clicks->levelDifferenceDb - (room.right.gainDb - room.left.gainDb) << " dB\n";
}

TEST_F(SimulatedRoomTest, TheModeRaisesItsFrequencyByItsGain)
{
    // A second of the mode's frequency, then one far above it, on one monitor
    // only: both monitors together would comb-filter.
    constexpr double away = 1000;
    std::vector<float> left = sineWave(room.mode.frequency, rate, second, 0.25);
    const std::vector<float> above = sineWave(away, rate, second, 0.25);
    left.insert(left.end(), above.begin(), above.end());

    const std::vector<float> heard = playAndRecord(left, std::vector<float>(left.size()));
    ASSERT_FALSE(heard.empty());
    const auto start = static_cast<std::size_t>(
        std::find_if(heard.begin(), heard.end(), [](float sample) { return std::abs(sample) > 0.05f; }) -
        heard.begin());
    ASSERT_LT(start + 2 * second, heard.size()) << "the sine never came back";
    // Half a second from the middle of each: whole periods of both, long
    // after the mode has rung up.
    const double modeDb = levelDb(heard, start + second / 4, second / 2);
    const double awayDb = levelDb(heard, start + second + second / 4, second / 2);
    EXPECT_NEAR(modeDb - awayDb, room.mode.gainDb, 0.5);
    const Biquad mode = Biquad::peaking(room.mode.frequency, room.mode.gainDb, room.mode.q, rate);
    std::cout << "mode's gain off by "
              << modeDb - awayDb - (mode.magnitudeDb(room.mode.frequency, rate) - mode.magnitudeDb(away, rate))
              << " dB\n";
}

// Two clicks ten seconds apart on the sink are as far apart on the room's
// microphone, to a fraction of a sample: whatever the player did, the relay
// took as long with the second as with the first.
TEST_F(SimulatedRoomTest, ItsLatencyStaysPutForTenSeconds)
{
    constexpr std::size_t firstClick = 15000;
    constexpr std::size_t apart = 10 * second;
    std::vector<float> left(firstClick + apart + second);
    addClick(left, firstClick);
    addClick(left, firstClick + apart);

    Recording sink("testsink.monitor", 2, recordedSeconds(left));
    Recording microphone(Recording::microphone, 1, recordedSeconds(left));
    ASSERT_TRUE(pulse->play(interleave(left, std::vector<float>(left.size())), 2));
    std::vector<float> playedLeft;
    const std::vector<float> played = sink.samples();
    for (std::size_t n = 0; n < played.size(); n += 2)
        playedLeft.push_back(played[n]);
    const std::optional<ClickPair> onSink = clickPair(playedLeft, apart);
    const std::optional<ClickPair> heard = clickPair(microphone.samples(), apart);

    ASSERT_TRUE(onSink.has_value() && heard.has_value());
    EXPECT_NEAR(heard->arrivalDifference, onSink->arrivalDifference, 0.01e-3 * rate);
    std::cout << "ten seconds on the sink off by " << onSink->arrivalDifference - apart << " samples, the relay's "
              << "latency moved by " << heard->arrivalDifference - onSink->arrivalDifference << " samples\n";
}

// Gone, the room has closed its streams and left the server: its client is
// no longer listed.
TEST(SimulatedRoomLifetimeTest, LeavesTheServerWhenDestroyed)
{
    const auto connected = [] {
        return pulse->pactl({QStringLiteral("list"), QStringLiteral("clients")})
            .contains(QStringLiteral("Sala simulada"));
    };
    {
        SimulatedRoom simulated(room);
        QString error;
        ASSERT_TRUE(simulated.start(&error)) << error.toStdString();
        EXPECT_TRUE(connected());
    }
    EXPECT_TRUE(waitUntil([&] { return !connected(); }, 2));
}

} // namespace
