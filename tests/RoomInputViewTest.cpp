// The room tab's measurement input in the real root view, over the audio
// engine's test double: whatever the mix tab listens to, the room measures
// through the microphone; its device, channel and calibration are chosen on
// the microphone card.

#include "AccessibilityTree.h"
#include "AudioSignals.h"
#include "GuardedFifo.h"
#include "RootViewFixture.h"

#include <QDirIterator>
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

    // The question the card asks before a stored copy is lost.
    QObject* question() const { return screen()->findChild<QObject*>(QStringLiteral("calibrationQuestion")); }

    // What a screen reader finds in the window.
    QStringList accessibleNames() const
    {
        QAccessible::setActive(true);
        QStringList names;
        collectAccessibleNames(QAccessible::queryAccessibleInterface(&harness->view()), names);
        QAccessible::setActive(false);
        return names;
    }

    // The store's copy of the one imported file.
    QString storedCopy() const
    {
        QDirIterator files(doubles.calibrations.path(), QDir::Files, QDirIterator::Subdirectories);
        return files.hasNext() ? files.next() : QString();
    }

    static QByteArray contentsOf(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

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
    EXPECT_EQ(audio().microphone()->device(), "usb-scarlett");
    ASSERT_TRUE(find("channelPicker")->isVisible());
    chooseFromList("channelPicker", "Canal 2");
    EXPECT_EQ(audio().microphone()->channel(), 1);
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
    ASSERT_TRUE(settles(question(), true));
    ASSERT_TRUE(pressAccessible(&harness->view(), QStringLiteral("Quitar calibración")));
    QmlHarness::scheduler().runPending();
    EXPECT_EQ(shownProfile(), "iPhone Mic (Auto MEMS)");
    EXPECT_EQ(audio().microphone()->profiles().size(), 4);
    EXPECT_FALSE(find("removeCalibrationButton")->isVisible());
}

const QByteArray firstUmik = "\"Sens Factor =-1.378dB, SERNO: 7000123\"\n20 -1.5\n1000 0\n20000 2.0\n";
const QByteArray newerUmik = "\"Sens Factor =-1.2dB, SERNO: 7000123\"\n20 -1\n1000 0\n20000 1.5\n";

// A second file of a stored name replaces the stored copy only when the user
// says so, in a question a screen reader can read and answer.
TEST_F(RoomInputViewTest, AFileOfAStoredNameReplacesItOnlyWhenTheUserSaysSo)
{
    const struct {
        const char* answer;
        QByteArray stored;
        QString note;
    } cases[] = {
        {"Cancelar", firstUmik, "Calibración «UMIK-1 (7000123)» importada."},
        {"Reemplazar", newerUmik, "Calibración «UMIK-1 (7000123)» reemplazada."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        ASSERT_TRUE(QDir(doubles.calibrations.path()).removeRecursively());
        launch({"-vornTab", "1"});
        importThroughTheDialog("UMIK-1.txt", firstUmik);
        ASSERT_EQ(contentsOf(storedCopy()), firstUmik);

        importThroughTheDialog("UMIK-1.txt", newerUmik);
        ASSERT_NE(question(), nullptr);
        ASSERT_TRUE(settles(question(), true)) << "asked first";
        EXPECT_EQ(contentsOf(storedCopy()), firstUmik) << "nothing replaced before the answer";
        const QStringList names = accessibleNames();
        EXPECT_TRUE(names.contains("¿Reemplazar la calibración?")) << names.join(" | ").toStdString();
        EXPECT_TRUE(names.contains("Ya hay una calibración «UMIK-1 (7000123)» guardada. Si la reemplazas por la de "
                                   "este archivo, la guardada se pierde."))
            << names.join(" | ").toStdString();

        ASSERT_TRUE(pressAccessible(&harness->view(), QString::fromUtf8(c.answer)));
        QmlHarness::scheduler().runPending();
        EXPECT_TRUE(settles(question(), false));
        EXPECT_EQ(contentsOf(storedCopy()), c.stored);
        EXPECT_EQ(shownProfile(), "UMIK-1 (7000123)");
        EXPECT_EQ(text("calibrationNote"), c.note);
        EXPECT_EQ(audio().microphone()->profiles().size(), 5);
    }
}

// "Quitar" deletes the only copy the app keeps: only once the user says so.
TEST_F(RoomInputViewTest, QuitarDeletesTheStoredCopyOnlyWhenTheUserSaysSo)
{
    const struct {
        const char* answer;
        bool kept;
    } cases[] = {{"Cancelar", true}, {"Quitar calibración", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        ASSERT_TRUE(QDir(doubles.calibrations.path()).removeRecursively());
        launch({"-vornTab", "1"});
        importThroughTheDialog("UMIK-1.txt", firstUmik);
        const QString stored = storedCopy();

        ASSERT_TRUE(pressAccessible(&harness->view(), QStringLiteral("Quitar")));
        QmlHarness::scheduler().runPending();
        ASSERT_NE(question(), nullptr);
        ASSERT_TRUE(settles(question(), true)) << "asked first";
        EXPECT_TRUE(QFileInfo::exists(stored)) << "nothing deleted before the answer";
        EXPECT_TRUE(accessibleNames().contains("¿Quitar la calibración?"));

        ASSERT_TRUE(pressAccessible(&harness->view(), QString::fromUtf8(c.answer)));
        QmlHarness::scheduler().runPending();
        EXPECT_TRUE(settles(question(), false));
        EXPECT_EQ(QFileInfo::exists(stored), c.kept);
        EXPECT_EQ(shownProfile(), c.kept ? "UMIK-1 (7000123)" : "iPhone Mic (Auto MEMS)");
        EXPECT_EQ(find("removeCalibrationButton")->isVisible(), c.kept);
    }
}

// A named pipe chosen in the dialog is refused at once: opening it would
// block the window until something wrote to it.
TEST_F(RoomInputViewTest, APipeChosenForImportIsRefusedWithoutBlockingTheWindow)
{
    launch({"-vornTab", "1"});
    GuardedFifo pipe(sourceFiles.filePath("UMIK-1.txt"));
    ASSERT_TRUE(pipe.made());
    QMetaObject::invokeMethod(find("measurementInputCard"), "importFile",
                              Q_ARG(QVariant, QUrl::fromLocalFile(pipe.path())));
    QmlHarness::scheduler().runPending();
    EXPECT_FALSE(pipe.fired()) << "the window waited on the pipe";
    ASSERT_TRUE(find("calibrationError")->isVisible());
    EXPECT_EQ(text("calibrationError"), "«UMIK-1.txt» no es un archivo normal (es una tubería, un dispositivo o un "
                                        "socket); elige un archivo de calibración.");
    EXPECT_EQ(shownProfile(), "iPhone Mic (Auto MEMS)");
}

// A chosen calibration whose stored copy cannot be read at start stays
// chosen, shown unavailable with the reason; put back, it is taken up when
// the screen shows again.
TEST_F(RoomInputViewTest, AChosenCalibrationThatCannotBeReadIsShownUnavailableUntilItIsBack)
{
    launch({"-vornTab", "1"});
    importThroughTheDialog("UMIK-1.txt", firstUmik);
    const QString stored = storedCopy();
    {
        QFile file(stored);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("20 0\n10 0\n");
    }

    launch({"-vornTab", "1"});
    EXPECT_EQ(shownProfile(), "UMIK-1 (7000123)");
    ASSERT_TRUE(find("micProfileStatus")->isVisible());
    const QString status = "«UMIK-1 (7000123)» no disponible: su archivo guardado no es válido (las frecuencias deben "
                           "ir de menor a mayor; la línea 2 no lo cumple). Se mide sin corrección de micrófono.";
    EXPECT_EQ(text("micProfileStatus"), status);
    EXPECT_TRUE(accessibleNames().contains(status));
    EXPECT_FALSE(find("removeCalibrationButton")->isVisible()) << "no readable copy to remove";

    {
        QFile file(stored);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(firstUmik);
    }
    selectTab(2);
    selectTab(1);
    QmlHarness::scheduler().runPending();
    EXPECT_EQ(shownProfile(), "UMIK-1 (7000123)");
    EXPECT_FALSE(find("micProfileStatus")->isVisible());
    EXPECT_TRUE(find("removeCalibrationButton")->isVisible());
}

} // namespace
