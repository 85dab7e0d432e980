// The measurement microphone: which capture device and channel it is, how
// the choice is remembered, and how it follows devices that come and go.

#include "AudioServiceFixture.h"
#include "AudioSignals.h"
#include "Platform/TestDoubles/InlineTasks.h"
#include "Services/Microphone/MeasurementInput.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Capture devices are given as id, label and channel count; only the interface has two channels.
const CaptureDevice builtIn{"built-in", "Micrófono interno", 1};
const CaptureDevice interface {
    "usb-interface", "Interfaz USB", 2
};
const CaptureDevice umik{"umik", "UMIK-1", 1};

TEST(MeasurementInputSettleTest, TheForcedThenTheChosenThenTheDefault)
{
    // settle picks the forced device if present, otherwise the chosen one, otherwise the first in
    // the list. The flag is true when a non-empty choice is missing: "chosen and gone" yields the
    // first device and true, while "forced but absent" falls back to the chosen device with false.
    const std::vector<CaptureDevice> devices{builtIn, interface, umik};
    const struct {
        const char* name;
        std::vector<CaptureDevice> devices;
        std::optional<QString> forced;
        QString chosen;
        MeasurementInput::Settled expected;
    } cases[] = {
        {"nothing chosen", devices, std::nullopt, "", {builtIn, false}},
        {"chosen and connected", devices, std::nullopt, "umik", {umik, false}},
        {"chosen and gone", devices, std::nullopt, "gone", {builtIn, true}},
        {"forced wins", devices, "usb-interface", "umik", {interface, false}},
        {"forced but absent", devices, "gone", "umik", {umik, false}},
        {"no devices", {}, std::nullopt, "umik", {std::nullopt, true}},
    };
    // Each case prints its name when it fails.
    for (const auto& c : cases)
        EXPECT_EQ(MeasurementInput::settle(c.devices, c.forced, c.chosen), c.expected) << c.name;
}

// Each test starts with two devices, the built-in one first; runPending delivers the list to the
// service.
class MeasurementInputTest : public AudioServiceFixture<InlineTasks> {
protected:
    MeasurementInputTest()
    {
        engine.setCaptureDevices({builtIn, interface});
        scheduler.runPending();
    }

    // Starting live monitoring queues the capture, and runPending starts it on the engine double.
    void startLive()
    {
        service->startLiveSpectrumMonitoring();
        scheduler.runPending();
    }

    // Unplugs or plugs devices; the service hears of it on the main thread.
    void connectDevices(std::vector<CaptureDevice> devices)
    {
        engine.setCaptureDevices(std::move(devices));
        scheduler.runPending();
    }
};

TEST_F(MeasurementInputTest, ListsTheDevicesDefaultFirstAndUsesTheDefaultUntilOneIsChosen)
{
    const QVariantList expected{QVariantMap{{"id", "built-in"}, {"label", "Micrófono interno"}},
                                QVariantMap{{"id", "usb-interface"}, {"label", "Interfaz USB"}}};
    EXPECT_EQ(service->microphone()->devicesForView(), expected);
    EXPECT_EQ(service->microphone()->device(), "built-in");
    EXPECT_EQ(service->microphone()->channelCount(), 1);
    EXPECT_TRUE(service->microphone()->status().isEmpty());
    startLive();
    // The capture runs the default device on channel index 0, since nothing was chosen.
    EXPECT_EQ(engine.runningCapture(), (CaptureChoice{"built-in", 0}));
}

TEST_F(MeasurementInputTest, TheChosenDeviceAndChannelAreAnalysedAndRememberedPerDevice)
{
    startLive();
    QSignalSpy changes(service->microphone(), &MeasurementMicrophone::deviceChanged);
    // Two change signals: setDevice and setChannel(1). setChannel(2) is out of range, so it
    // changes nothing and sends no signal.
    service->microphone()->setDevice("usb-interface");
    EXPECT_EQ(service->microphone()->channelCount(), 2);
    EXPECT_EQ(service->microphone()->channelNames(), (QStringList{"Canal 1", "Canal 2"}));
    service->microphone()->setChannel(1);
    service->microphone()->setChannel(2); // the device has no third channel
    EXPECT_EQ(service->microphone()->channel(), 1);
    EXPECT_EQ(changes.count(), 2);
    scheduler.runPending();
    EXPECT_TRUE(service->isRecording());
    // The monitoring restarts with the new device and channel once pending work has run.
    EXPECT_EQ(engine.runningCapture(), (CaptureChoice{"usb-interface", 1})) << "the monitoring moved with the choice";

    // The channel belongs to its device.
    service->microphone()->setDevice("built-in");
    // Each device keeps its own channel; returning to the interface restores channel 1.
    EXPECT_EQ(service->microphone()->channel(), 0);
    service->microphone()->setDevice("usb-interface");
    EXPECT_EQ(service->microphone()->channel(), 1);

    // A new launch keeps both; the room's sweep and the mix's microphone use them too.
    makeService();
    EXPECT_EQ(service->microphone()->device(), "usb-interface");
    EXPECT_EQ(service->microphone()->channel(), 1);
    service->setInputSource(AudioInput::Microphone);
    service->startMixAnalysis();
    scheduler.runPending();
    EXPECT_EQ(engine.runningCapture(), (CaptureChoice{"usb-interface", 1}));
    service->sweep()->run([] {});
    scheduler.runPending();
    EXPECT_EQ(engine.runningCapture(), (CaptureChoice{"usb-interface", 1}));
}

TEST_F(MeasurementInputTest, AnUnpluggedChoiceFallsBackToTheDefaultAndReturnsWhenPluggedAgain)
{
    service->microphone()->setDevice("usb-interface");
    service->microphone()->setChannel(1);
    startLive();

    // Unplugging the chosen device falls back to the default. The status names the missing device
    // by its label, and the capture restarts on the default.
    connectDevices({builtIn});
    EXPECT_EQ(service->microphone()->device(), "built-in");
    EXPECT_EQ(service->microphone()->status(), "«Interfaz USB» no está conectada: se usa la entrada predeterminada");
    EXPECT_TRUE(service->isRecording());
    EXPECT_EQ(engine.runningCapture(), (CaptureChoice{"built-in", 0}));

    // Still missing at the next launch: the name was remembered with the choice.
    makeService();
    EXPECT_EQ(service->microphone()->status(), "«Interfaz USB» no está conectada: se usa la entrada predeterminada");
    startLive();

    // Plugging the interface back restores it with channel 1, even with another device listed
    // before it.
    connectDevices({builtIn, umik, interface});
    EXPECT_EQ(service->microphone()->device(), "usb-interface");
    EXPECT_EQ(service->microphone()->channel(), 1);
    EXPECT_TRUE(service->microphone()->status().isEmpty());
    EXPECT_EQ(engine.runningCapture(), (CaptureChoice{"usb-interface", 1}));

    // Another device coming or going leaves the monitoring as it is.
    const qsizetype before = engine.calls().size();
    connectDevices({builtIn, interface});
    EXPECT_EQ(engine.calls().size(), before);
}

TEST_F(MeasurementInputTest, TheEnvironmentsDeviceOverridesTheChoiceWhileConnected)
{
    service->microphone()->setDevice("built-in");
    // The forced device is set on the engine before the rebuild, so the new service sees it from
    // the start.
    engine.forcedDevice = "usb-interface";
    makeService();
    EXPECT_EQ(service->microphone()->device(), "usb-interface");
    // The choice is stored, but the forced device stays in use while it is connected, and the
    // status stays empty.
    service->microphone()->setDevice("built-in");
    EXPECT_EQ(service->microphone()->device(), "usb-interface") << "chosen, but overridden";
    EXPECT_TRUE(service->microphone()->status().isEmpty());
    startLive();
    EXPECT_EQ(engine.runningCapture(), (CaptureChoice{"usb-interface", 0}));

    // Once the forced device is gone, the stored choice, the built-in device, is used.
    connectDevices({builtIn});
    EXPECT_EQ(service->microphone()->device(), "built-in") << "the choice, once the forced device is gone";
    EXPECT_EQ(engine.runningCapture(), (CaptureChoice{"built-in", 0}));
}

TEST_F(MeasurementInputTest, WithoutAnyDeviceTheMicrophoneIsTheEnginesDefault)
{
    // With no devices, the list and device id are empty and the channel count is 1, so
    // setChannel(1) is out of range and the channel stays at 0.
    connectDevices({});
    EXPECT_TRUE(service->microphone()->devicesForView().isEmpty());
    EXPECT_TRUE(service->microphone()->device().isEmpty());
    EXPECT_EQ(service->microphone()->channelCount(), 1);
    service->microphone()->setChannel(1);
    EXPECT_EQ(service->microphone()->channel(), 0);
}

} // namespace
