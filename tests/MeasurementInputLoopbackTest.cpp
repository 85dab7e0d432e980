// The measurement microphone on the real audio backends, against a private
// PulseAudio server: a second, two-channel capture device that appears while
// the app runs, chosen with its second channel, is the one analysed.

#include "AudioSignals.h"
#include "EventWait.h"
#include "PulseEnvironment.h"
#include "RealAudioService.h"

#include <gtest/gtest.h>

namespace {

[[maybe_unused]] testing::Environment* const environment = testing::AddGlobalTestEnvironment(new PulseEnvironment);

constexpr int toneBand = 36; // 1 kHz

QStringList deviceIds(AudioEngineService& service)
{
    QStringList ids;
    for (const QVariant& device : service.microphone()->devicesForView())
        ids << device.toMap().value(QStringLiteral("id")).toString();
    return ids;
}

// The tone's band after 2 s of a 1 kHz tone played on the second channel
// only of the sink "interfacesink".
float toneBandWhilePlayingOnTheSecondChannel(AudioEngineService& service)
{
    const std::vector<float> tone = sineWave(1000, 48000, 48000 * 3, 0.5);
    const std::vector<float> silence(tone.size(), 0.0f);
    EXPECT_TRUE(PulseEnvironment::server->play(interleave(silence, tone), 2, QStringLiteral("interfacesink")));
    runEventsFor(2.0);
    return service.liveFftMagnitudes()[toneBand];
}

TEST(MeasurementInputLoopbackTest, TheChosenChannelOfASecondDeviceIsTheOneAnalysed)
{
    RealAudioService audio;
    AudioEngineService& service = audio.service;
    ASSERT_EQ(deviceIds(service), QStringList{QStringLiteral("testmic")});

    // An interface plugged in while the app runs: two channels of its own.
    PrivatePulseServer& pulse = *PulseEnvironment::server;
    pulse.pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                 QStringLiteral("sink_name=interfacesink"), QStringLiteral("norewinds=1"),
                 QStringLiteral("format=float32le"), QStringLiteral("rate=48000"), QStringLiteral("channels=2")});
    pulse.pactl({QStringLiteral("load-module"), QStringLiteral("module-remap-source"),
                 QStringLiteral("master=interfacesink.monitor"), QStringLiteral("source_name=interface")});
    ASSERT_TRUE(waitUntil([&] { return deviceIds(service).contains(QStringLiteral("interface")); }, 5))
        << deviceIds(service).join(' ').toStdString();
    EXPECT_EQ(deviceIds(service).first(), "testmic") << "the default first";

    service.microphone()->setDevice(QStringLiteral("interface"));
    EXPECT_EQ(service.microphone()->channelCount(), 2);
    service.microphone()->setChannel(1);
    service.startLiveSpectrumMonitoring();
    ASSERT_TRUE(waitUntil([&] { return service.isRecording(); }, 5)) << service.audioError().toStdString();

    const struct {
        const char* name;
        QString device;
        int channel;
        bool hears;
    } cases[] = {
        {"the chosen channel", QStringLiteral("interface"), 1, true},
        {"the device's other channel", QStringLiteral("interface"), 0, false},
        {"the default device", QStringLiteral("testmic"), 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service.microphone()->setDevice(c.device);
        service.microphone()->setChannel(c.channel);
        ASSERT_TRUE(waitUntil([&] { return service.isRecording(); }, 5)) << service.audioError().toStdString();
        const float level = toneBandWhilePlayingOnTheSecondChannel(service);
        if (c.hears)
            EXPECT_GT(level, -30.0f);
        else
            EXPECT_LT(level, -70.0f);
    }
    service.stopMonitoring();
}

} // namespace
