// The Qt Multimedia audio backends with no sound server to talk to.

#include "EventWait.h"
#include "Platform/QtAudioEngine.h"
#include "Platform/QtAudioSession.h"
#include "Platform/TestDoubles/VirtualScheduler.h"
#include "RealAudioService.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace {

// Points Qt at a socket nobody listens on, before Qt Multimedia starts, so the
// tests never reach a sound server of the machine.
class NoSoundServer : public testing::Environment {
public:
    void SetUp() override { qputenv("PULSE_SERVER", ("unix:" + dir_.filePath("nobody-here")).toUtf8()); }

private:
    QTemporaryDir dir_;
};

[[maybe_unused]] testing::Environment* const environment = testing::AddGlobalTestEnvironment(new NoSoundServer);

const QString noDevices = QStringLiteral("No se pudo activar la sesión de audio: no hay ningún dispositivo de sonido.");

TEST(QtAudioSessionTest, KeepsUsablePreferencesAndRefusesOthers)
{
    VirtualScheduler scheduler;
    QtAudioSession session(scheduler);
    EXPECT_FALSE(session.setCategory(AudioSession::Category::PlayAndRecord, AudioSession::Mode::Measurement,
                                     AudioSession::defaultToSpeaker));

    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double rate : {0.0, -48000.0, nan})
        EXPECT_EQ(session.setPreferredSampleRate(rate),
                  QStringLiteral("La frecuencia de muestreo pedida no es válida."));
    EXPECT_FALSE(session.setPreferredSampleRate(44100));
    EXPECT_EQ(session.preferredSampleRate(), 44100);

    for (double seconds : {0.0, -0.005, nan})
        EXPECT_EQ(session.setPreferredIOBufferDuration(seconds),
                  QStringLiteral("La duración del búfer pedida no es válida."));
    EXPECT_FALSE(session.setPreferredIOBufferDuration(0.005));
    EXPECT_EQ(session.preferredIOBufferDuration(), 0.005);
}

TEST(QtAudioSessionTest, ActivationFailsWithoutASoundServer)
{
    VirtualScheduler scheduler;
    QtAudioSession session(scheduler);
    EXPECT_EQ(session.setActive(true), noDevices);
    EXPECT_FALSE(session.setActive(false));
}

TEST(QtAudioEngineTest, HasNoInputWithoutASoundServer)
{
    VirtualScheduler scheduler;
    QtAudioSession session(scheduler);
    QtAudioEngine engine(session);
    for (AudioInput input : {AudioInput::Microphone, AudioInput::SystemOutput}) {
        const int which = static_cast<int>(input);
        engine.selectInput(input);
        EXPECT_FALSE(engine.inputFormat().isUsable()) << "input " << which;
        EXPECT_EQ(engine.start(), QStringLiteral("No hay entrada de audio disponible.")) << "input " << which;
        EXPECT_FALSE(engine.isRunning()) << "input " << which;
    }
}

TEST(QtAudioEngineTest, ServiceReportsTheFailedActivation)
{
    RealAudioService audio;
    AudioEngineService& service = audio.service;

    service.startLiveSpectrumMonitoring();
    ASSERT_TRUE(waitUntil([&] { return service.hasAudioError(); }, 5));
    EXPECT_EQ(service.audioError(), QStringLiteral("Error al iniciar audio: ") + noDevices);
    EXPECT_FALSE(service.isRecording());

    int completions = 0;
    service.sweep()->run([&] { ++completions; });
    ASSERT_TRUE(waitUntil([&] { return completions > 0; }, 5));
    EXPECT_EQ(service.audioError(), QStringLiteral("Error en barrido: ") + noDevices);
    runEventsFor(0.1);
    EXPECT_EQ(completions, 1);
}

} // namespace
