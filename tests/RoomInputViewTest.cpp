// The room tab's measurement input in the real root view, over the audio
// engine's test double: whatever the mix tab listens to, the room measures
// through the microphone; its device, channel and calibration are chosen on
// the microphone card.

#include "AccessibilityTree.h"
#include "AudioSignals.h"
#include "RootViewFixture.h"

#include <QFile>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

const CaptureDevice builtIn{"built-in", "Micrófono interno", 1};
const CaptureDevice audioInterface{"usb-scarlett", "Focusrite Scarlett 2i2", 2};

class RoomInputViewTest : public RootViewFixture {
protected:
    // An entry of a picker's open list pressed as a screen reader presses it.
    void chooseFromList(const char* picker, const QString& entry)
    {
        QMetaObject::invokeMethod(find(picker)->property("popup").value<QObject*>(), "open");
        QmlHarness::advance(0.1); // the list lays out its entries
        ASSERT_TRUE(pressAccessible(&harness->view(), entry)) << entry.toStdString();
        QmlHarness::scheduler().runPending();
    }

    // Whether the dialog ends up shown or hidden, as `visible` says: Qt makes
    // its own dialog on the event loop, and runs its transition on the
    // virtual clock.
    static bool settles(QObject* dialog, bool visible)
    {
        for (int step = 0; step < 100 && dialog->property("visible").toBool() != visible; ++step) {
            QmlHarness::advance(0.05);
            QTest::qWait(10);
        }
        return dialog->property("visible").toBool() == visible;
    }

    // A calibration file imported through the card: its button opens the
    // dialog, and the card takes the file as the dialog hands it over.
    void importThroughTheDialog(const QString& fileName, const QByteArray& bytes)
    {
        QFile file(sourceFiles.filePath(fileName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        ASSERT_TRUE(pressAccessible(&harness->view(), QStringLiteral("Importar calibración…")));
        QObject* dialog = screen()->findChild<QObject*>(QStringLiteral("calibrationDialog"));
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(settles(dialog, true)) << "the button opens the dialog";
        // What the dialog's acceptance hands the card: Qt's own file list
        // offers a screen reader no press action to choose a file with.
        QMetaObject::invokeMethod(dialog, "reject");
        ASSERT_TRUE(settles(dialog, false));
        QMetaObject::invokeMethod(find("measurementInputCard"), "importFile",
                                  Q_ARG(QVariant, QUrl::fromLocalFile(file.fileName())));
        QmlHarness::scheduler().runPending();
    }

    QString shownProfile() const { return find("micPicker")->property("displayText").toString(); }

    QTemporaryDir sourceFiles;

    // The mix tab's source list set to the system's playback, as a screen reader would.
    void choosePlaybackOnTheMixTab()
    {
        ASSERT_TRUE(pressAccessible(&harness->view(), QStringLiteral("Salida del sistema")));
        ASSERT_EQ(audio().inputSource(), AudioInput::SystemOutput);
    }

    // A second of a 1 kHz tone on the microphone, then the room's spectrum.
    QList<float> spectrumAfterATone()
    {
        const std::vector<float> tone = sineWave(1000, 48000, 4096);
        for (int block = 0; block < 12; ++block)
            EXPECT_TRUE(doubles.audioEngine.deliver({tone.data(), tone.size(), 48000}));
        QmlHarness::advance(0.1);
        return find("spectrumBars")->property("levels").value<QList<float>>();
    }
};

TEST_F(RoomInputViewTest, TheRoomTabMeasuresTheMicrophoneAfterTheMixChoseThePlayback)
{
    launch({"-vornTab", "2"});
    choosePlaybackOnTheMixTab();
    tap(find("analysisButton"));
    ASSERT_EQ(doubles.audioEngine.runningInput(), AudioInput::SystemOutput);

    // The mix's analysis is still running when the room tab shows.
    selectTab(1);
    QmlHarness::scheduler().runPending();
    EXPECT_TRUE(audio().isRecording());
    EXPECT_EQ(doubles.audioEngine.runningInput(), AudioInput::Microphone);
    EXPECT_EQ(loudestBand(spectrumAfterATone()), 36) << "the microphone's tone, compensated like a microphone";
    EXPECT_EQ(audio().inputSource(), AudioInput::SystemOutput) << "the mix keeps its choice";

    // The monitoring button stops and starts the room's monitoring on the microphone too.
    tap(find("monitoringButton"));
    tap(find("monitoringButton"));
    EXPECT_EQ(doubles.audioEngine.runningInput(), AudioInput::Microphone);

    // Remembered across launches, the playback choice still stays on the mix tab.
    launch({"-vornTab", "1"});
    EXPECT_TRUE(audio().isRecording());
    EXPECT_EQ(doubles.audioEngine.runningInput(), AudioInput::Microphone);
    selectTab(2);
    EXPECT_EQ(audio().inputSource(), AudioInput::SystemOutput) << "the mix tab takes up its remembered choice";
}

TEST_F(RoomInputViewTest, TheInputListChoosesADeviceAndItsChannelAndFollowsItAway)
{
    doubles.audioEngine.setCaptureDevices({builtIn, audioInterface});
    launch({"-vornTab", "1"});
    EXPECT_EQ(find("inputPicker")->property("displayText").toString(), "Micrófono interno") << "the default first";
    EXPECT_FALSE(find("channelPicker")->isVisible()) << "one channel: nothing to choose";

    chooseFromList("inputPicker", "Focusrite Scarlett 2i2");
    EXPECT_EQ(audio().inputDevice(), "usb-scarlett");
    ASSERT_TRUE(find("channelPicker")->isVisible());
    chooseFromList("channelPicker", "Canal 2");
    EXPECT_EQ(audio().inputChannel(), 1);
    QmlHarness::scheduler().runPending();
    EXPECT_EQ(doubles.audioEngine.runningCapture(), (CaptureChoice{"usb-scarlett", 1})) << "monitoring moved along";
    EXPECT_FALSE(find("inputStatus")->isVisible());

    // Unplugged: the default is measured, and the card says why.
    doubles.audioEngine.setCaptureDevices({builtIn});
    QmlHarness::scheduler().runPending();
    EXPECT_EQ(find("inputPicker")->property("displayText").toString(), "Micrófono interno");
    ASSERT_TRUE(find("inputStatus")->isVisible());
    EXPECT_EQ(find("inputStatus")->property("text").toString(),
              "«Focusrite Scarlett 2i2» no está conectada: se usa la entrada predeterminada");

    // Plugged back in: chosen again, on its remembered channel.
    doubles.audioEngine.setCaptureDevices({builtIn, audioInterface});
    QmlHarness::scheduler().runPending();
    EXPECT_EQ(find("inputPicker")->property("displayText").toString(), "Focusrite Scarlett 2i2");
    EXPECT_EQ(find("channelPicker")->property("displayText").toString(), "Canal 2");
    EXPECT_FALSE(find("inputStatus")->isVisible());
}

TEST_F(RoomInputViewTest, AnImportedCalibrationIsChosenKeptAndRemovable)
{
    launch({"-vornTab", "1"});
    EXPECT_FALSE(find("removeCalibrationButton")->isVisible()) << "the built-in profiles stay";

    importThroughTheDialog("UMIK-1.txt", "\"Sens Factor =-1.378dB, SERNO: 7000123\"\n20 -1.5\n1000 0\n20000 2.0\n");
    EXPECT_EQ(shownProfile(), "UMIK-1 (7000123)");
    EXPECT_FALSE(find("calibrationError")->isVisible());
    ASSERT_TRUE(find("removeCalibrationButton")->isVisible());

    // A bad file leaves the imported profile in force, and says why.
    importThroughTheDialog("notes.txt", "no numbers here\n");
    EXPECT_EQ(shownProfile(), "UMIK-1 (7000123)");
    ASSERT_TRUE(find("calibrationError")->isVisible());
    EXPECT_FALSE(find("calibrationError")->property("text").toString().isEmpty());

    selectTab(2);
    selectTab(1);
    EXPECT_EQ(shownProfile(), "UMIK-1 (7000123)") << "kept across visits";

    ASSERT_TRUE(pressAccessible(&harness->view(), QStringLiteral("Quitar")));
    QmlHarness::scheduler().runPending();
    EXPECT_EQ(shownProfile(), "iPhone Mic (Auto MEMS)");
    EXPECT_EQ(audio().microphoneProfiles().size(), 4);
    EXPECT_FALSE(find("removeCalibrationButton")->isVisible());
}

} // namespace
