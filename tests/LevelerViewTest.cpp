// The leveler tab in the real root view: taps through the window on a
// virtual clock, haptics recorded, the motion service on a scripted sensor
// and the studio link on a scripted HTTP session.

#include "AccessibilityTree.h"
#include "Platform/TestDoubles/RecordingHaptics.h"
#include "Platform/TestDoubles/VirtualScheduler.h"
#include "RootViewFixture.h"
#include "Services/Studio/SavedServer.h"
#include "SteeredMotion.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Drives the leveler tab of the real root view through its window on the virtual clock, reading
// outcomes from the recorded haptics, the shell's motion and studio services, and the scripted
// HTTP session. Each test calls launch first, since find, tap and the services need a launched
// view. MotionSteering feeds the scripted motion source on the harness scheduler. takeSensorBodies
// walks the HTTP log from the cursor sensorSeen, so each sensor upload is read and answered once
// per test. Tests that launch more than once reset the harness between launches.
class LevelerViewTest : public RootViewFixture {
protected:
    LevelerViewTest()
        : RootViewFixture(true)
    {
    }

    // The root view on tab 0, launched with `arguments`; with `linked` a
    // studio server is saved and answers the connect probe.
    void launch(QStringList arguments = {}, bool linked = false)
    {
        // Written before the launch, so the saved host is already in the settings when the root
        // view starts.
        if (linked)
            SavedServer::write(doubles.settings, {QStringLiteral("studio.local"), 9000});
        RootViewFixture::launch(std::move(arguments));
        if (linked) {
            // The connect probe is taken to be the last request made during the launch; running
            // pending work then lets the service act on the answer before connection is asserted.
            doubles.http.answerStatus(doubles.http.count() - 1, 200, R"({"localIp":"10.0.0.5","port":9000})");
            QmlHarness::scheduler().runPending();
            ASSERT_TRUE(shell->studioService()->isConnected());
        }
    }

    QObject* leveler() const { return screen()->property("leveler").value<QObject*>(); }
    MotionService& motion() const { return *shell->motionService(); }
    QString toggleSelection(const char* objectName) const { return find(objectName)->property("selection").toString(); }

    // A tap on the segment of `toggle` that shows `label`.
    void tapSegment(const char* toggle, const QString& label)
    {
        // A segment is any descendant with an isSelected property whose modelData label matches;
        // the first match is tapped. With no match the failure is recorded and the test goes on.
        for (QQuickItem* child : QmlHarness::descendants(find(toggle)))
            if (child->property("isSelected").isValid() &&
                child->property("modelData").toMap().value(QStringLiteral("label")) == label) {
                tap(child);
                return;
            }
        ADD_FAILURE() << "no segment " << label.toStdString();
    }

    // The motion samples the studio server was sent, answering each.
    QList<QJsonObject> takeSensorBodies()
    {
        QList<QJsonObject> bodies;
        // Starts at the cursor so earlier requests are not answered twice; requests to other paths
        // are skipped and left unanswered.
        for (std::size_t i = sensorSeen; i < doubles.http.count(); ++i) {
            const HttpRequest request = doubles.http.request(i);
            if (!request.url.path().endsWith(QStringLiteral("sync-sensor")))
                continue;
            bodies.append(QJsonDocument::fromJson(request.body).object());
            doubles.http.answerStatus(i, 200);
        }
        // The cursor moves before pending work runs, so requests made while the answers are
        // handled are picked up by the next call.
        sensorSeen = doubles.http.count();
        QmlHarness::scheduler().runPending();
        return bodies;
    }

    // Built after the base fixture, so the doubles it steers already exist.
    MotionSteering steering{doubles.motionSource, QmlHarness::scheduler()};
    RecordingHaptics& haptics = QmlHarness::haptics();
    std::size_t sensorSeen = 0;
};

TEST_F(LevelerViewTest, TheToolOptionPicksWhatTheScreenOpensWith)
{
    // Each launch must open on the reticle tool (lock button) or the angle tool (target button);
    // with the tool option given no value, the view opens on the reticle.
    const struct {
        QStringList arguments;
        bool reticle;
    } cases[] = {
        {{}, true},
        {{"-vornTool", "ANGULO"}, false},
        {{"-vornTool", "triangle"}, false},
        {{"-vornTool", "gyro"}, true},
        {{"-vornTool"}, true},
    };
    for (const auto& c : cases) {
        launch(c.arguments);
        const QString tool = c.reticle ? "3D GYRO" : "AJUSTE DE ÁNGULO";
        EXPECT_EQ(toggleSelection("toolToggle"), tool) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(find("lockButton") != nullptr, c.reticle);
        EXPECT_EQ(find("targetButton") != nullptr, !c.reticle);
        EXPECT_TRUE(text("hint").startsWith(c.reticle ? "Apoya el iPhone" : "Ajusta el objetivo"));
        // Tears the view down so the next case launches fresh.
        harness.reset();
    }
}

TEST_F(LevelerViewTest, TheToolToggleSwapsTheToolItsButtonAndTheHint)
{
    launch();
    tapSegment("toolToggle", "AJUSTE DE ÁNGULO");
    EXPECT_EQ(leveler()->property("tool").toString(), "AJUSTE DE ÁNGULO");
    EXPECT_NE(find("targetButton"), nullptr);
    EXPECT_EQ(find("lockButton"), nullptr);
    EXPECT_EQ(text("hint"), "Ajusta el objetivo y gira el monitor hasta que el error quede dentro de la zona central.");
    tapSegment("toolToggle", "3D GYRO");
    EXPECT_EQ(text("hint"), "Apoya el iPhone sobre el monitor y gira hasta que la burbuja quede dentro del anillo.");
}

TEST_F(LevelerViewTest, LockingGivesTwoTapsAndASuccessUnlockingTwoTaps)
{
    launch();
    steering.holdAt(0, 20); // far from the left monitor's target
    QQuickItem* lock = find("lockButton");
    EXPECT_EQ(lock->property("title").toString(), "BLOQUEAR");
    EXPECT_EQ(lock->property("icon").toString(), "lock.open.fill");

    // Baselines, since the launch may already have played haptics: locking adds two light impacts
    // and one success, and unlocking two more light impacts, giving 4 in total.
    const int taps = haptics.lightImpacts;
    const int successes = haptics.successes;
    tap(lock);
    EXPECT_EQ(lock->property("title").toString(), "DESBLOQUEAR");
    EXPECT_EQ(lock->property("icon").toString(), "lock.fill");
    EXPECT_EQ(haptics.lightImpacts - taps, 2);
    EXPECT_EQ(haptics.successes - successes, 1);

    tap(lock);
    EXPECT_EQ(lock->property("title").toString(), "BLOQUEAR");
    EXPECT_EQ(haptics.lightImpacts - taps, 4);
    EXPECT_EQ(haptics.successes - successes, 1) << "unlocking plays no success";

    tap(lock);
    EXPECT_EQ(lock->property("title").toString(), "DESBLOQUEAR");
    // A new sample while locked and far off target must clear the lock without a tap.
    steering.holdAt(0, 20);
    EXPECT_EQ(lock->property("title").toString(), "BLOQUEAR") << "the sensor path releases a lock far off target";
}

TEST_F(LevelerViewTest, TheTargetButtonTakesTheRollsMagnitudeUpTo45)
{
    launch({"-vornTool", "angle"});
    // The target is the roll's magnitude, capped: −12.3 gives 12.3, and 52 gives 45.
    for (const auto& [roll, target] : {std::pair{-12.3, 12.3}, std::pair{52.0, 45.0}}) {
        steering.holdAt(0, roll);
        const int successes = haptics.successes;
        tap(find("targetButton"));
        EXPECT_NEAR(motion().targetToeIn(), target, 1e-9) << roll;
        EXPECT_EQ(haptics.successes - successes, 1) << roll;
    }
}

TEST_F(LevelerViewTest, ASecondVisitShowsTheLeftMonitorWhileTheServiceKeepsTheRight)
{
    launch({}, true);
    tapSegment("speakerToggle", "MONITOR DERECHO (R)");
    EXPECT_EQ(motion().activeSpeaker(), "right");
    EXPECT_TRUE(doubles.motionSource.isRunning());

    // Leaving the tab must stop the sensor, and coming back must start it again.
    selectTab(1);
    EXPECT_FALSE(doubles.motionSource.isRunning()) << "updates stop with the screen";
    selectTab(0);
    EXPECT_TRUE(doubles.motionSource.isRunning());
    EXPECT_EQ(toggleSelection("speakerToggle"), "left");
    EXPECT_EQ(motion().activeSpeaker(), "right");

    // Drains and answers what was sent so far, so the next call holds only samples sent after the
    // move.
    takeSensorBodies();
    QmlHarness::advance(0.1);
    steering.holdAt(1, 2);
    QmlHarness::advance(0.1);
    const QList<QJsonObject> sent = takeSensorBodies();
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_EQ(sent.last().value("speaker").toString(), "left") << "the speaker the toggle shows";

    // Tapping the segment already shown does not reach the service; only a change of selection,
    // right then left, does.
    tapSegment("speakerToggle", "MONITOR IZQUIERDO (L)");
    EXPECT_EQ(motion().activeSpeaker(), "right") << "the selected choice changes nothing";
    tapSegment("speakerToggle", "MONITOR DERECHO (R)");
    tapSegment("speakerToggle", "MONITOR IZQUIERDO (L)");
    EXPECT_EQ(motion().activeSpeaker(), "left");
    EXPECT_EQ(toggleSelection("speakerToggle"), "left");
}

TEST_F(LevelerViewTest, TheStreamCarriesTheNewestValuesAtMost20TimesASecond)
{
    launch({}, true);
    takeSensorBodies();
    // Two seconds of the sensor at 60 Hz: the service publishes 30 times a second.
    int sentInLastSecond = 0;
    // 120 frames at 1/60 s is two seconds; only frames 61 to 120 are counted, so the first
    // publication after the launch cannot inflate the count.
    for (int frame = 1; frame <= 120; ++frame) {
        QmlHarness::advance(1.0 / 60);
        steering.deliver(0.01 * frame, -0.02 * frame);
        const int sent = takeSensorBodies().size();
        if (frame > 60)
            sentInLastSecond += sent;
    }
    EXPECT_LE(sentInLastSecond, 20);
    // With the service publishing 30 times a second, a sender that kept only every other
    // publication would send 15 in the second, below this bound.
    EXPECT_GE(sentInLastSecond, 19) << "not held back to every other publication";

    // A tenth of a second with no new sample must still flush one final body carrying the current
    // smoothed values and lock state.
    QmlHarness::advance(0.1);
    const QList<QJsonObject> trailing = takeSensorBodies();
    ASSERT_EQ(trailing.size(), 1) << "the last change still goes out";
    EXPECT_DOUBLE_EQ(trailing[0].value("pitch").toDouble(), motion().smoothedPitch());
    EXPECT_DOUBLE_EQ(trailing[0].value("roll").toDouble(), motion().smoothedRoll());
    EXPECT_EQ(trailing[0].value("isLocked").toBool(), motion().isLocked());
}

TEST_F(LevelerViewTest, TheHeaderPillFollowsTheStudioLink)
{
    launch({}, true);
    EXPECT_EQ(text("statusPill"), "MAC EN VIVO");
    EXPECT_TRUE(find("statusPill")->property("pulsing").toBool());
    // Dropping the saved host must switch the pill to offline at once, with no further clock time.
    shell->studioService()->forgetSavedHost();
    EXPECT_EQ(text("statusPill"), "OFFLINE");
    EXPECT_FALSE(find("statusPill")->property("pulsing").toBool());
}

TEST_F(LevelerViewTest, WithDemoTheToolAlternatesEveryThreeSecondsOnTheDemoSignal)
{
    launch({"-demo"});
    EXPECT_EQ(toggleSelection("toolToggle"), "3D GYRO");
    const double roll = motion().smoothedRoll();
    // One extra frame past 3 s, so the switch due at 3 s has surely run.
    QmlHarness::advance(3.0 + 1.0 / 60);
    EXPECT_EQ(toggleSelection("toolToggle"), "AJUSTE DE ÁNGULO");
    EXPECT_NE(motion().smoothedRoll(), roll) << "the demo signal moves the values";

    // The shell's rotation leaves tab 0 at 6 s and comes back at 30 s: a
    // new screen, which starts on the reticle and alternates on its own.
    QmlHarness::advance(27.0);
    ASSERT_EQ(shell->selectedTab(), 0);
    EXPECT_EQ(toggleSelection("toolToggle"), "3D GYRO");
    // Three seconds on the new screen's own clock flip it, as on the first visit.
    QmlHarness::advance(3.0);
    EXPECT_EQ(toggleSelection("toolToggle"), "AJUSTE DE ÁNGULO");
}

// A sensor that has gone a second without a good sample has the leveler say
// so instead of holding the last angles still; its readings bring the tool back.
TEST_F(LevelerViewTest, ASensorWithoutReadingsIsSaidAndTheToolComesBackWithThem)
{
    // Turned on so the view builds an accessibility tree for the lookup below.
    QAccessible::setActive(true);
    launch();
    steering.holdAt(0, 20);
    ASSERT_NE(find("reticle"), nullptr);
    // 59 failed samples at 60 Hz span just under one second, so the tool must still be shown.
    for (int tick = 0; tick < 59; ++tick) {
        ASSERT_TRUE(doubles.motionSource.deliverFailure());
        QmlHarness::advance(1.0 / 60);
    }
    EXPECT_NE(find("reticle"), nullptr) << "under a second";
    // Two more frames pass the one-second mark.
    QmlHarness::advance(1.0 / 30);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the tool the loader let go
    ASSERT_NE(find("noMotionCard"), nullptr);
    EXPECT_EQ(find("reticle"), nullptr);
    EXPECT_EQ(find("lockButton"), nullptr);
    EXPECT_EQ(text("noMotionTitle"), "Sensor de movimiento sin lecturas");
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&harness->view());
    EXPECT_NE(findAccessible(root, QStringLiteral("Sensor de movimiento sin lecturas")), nullptr)
        << "read by a screen reader";

    // A single good sample brings the tool back; pending deletions are flushed so the dropped card
    // is not found.
    steering.holdAt(0, 20);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(find("noMotionCard"), nullptr);
    EXPECT_NE(find("reticle"), nullptr);
    EXPECT_NE(find("lockButton"), nullptr);
    QAccessible::setActive(false);
}

TEST_F(LevelerViewTest, AScreenReaderReadsAndOperatesTheScreen)
{
    QAccessible::setActive(true);
    launch();
    QStringList names;
    collectAccessibleNames(QAccessible::queryAccessibleInterface(&harness->view()), names);
    // Each name must appear exactly once, so a duplicated label fails as surely as a missing one.
    for (const char* name : {"Herramienta de nivelación", "Monitor a nivelar", "3D GYRO", "AJUSTE DE ÁNGULO",
                             "MONITOR IZQUIERDO (L)", "MONITOR DERECHO (R)", "BLOQUEAR",
                             "Apoya el iPhone sobre el monitor y gira hasta que la burbuja quede dentro del anillo."})
        EXPECT_EQ(names.count(QString::fromUtf8(name)), 1) << name << " in " << names.join(" | ").toStdString();
    // The header pill is read as one name joining the brand and the link status.
    EXPECT_TRUE(names.contains("VORN PRO, OFFLINE")) << names.join(" | ").toStdString();

    QAccessibleInterface* lock = QAccessible::queryAccessibleInterface(find("lockButton"));
    ASSERT_NE(lock->actionInterface(), nullptr);
    // Pressing through the accessibility action must lock the service just as a tap does.
    lock->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(motion().isLocked());
    QAccessible::setActive(false);
}

// Without a motion sensor the leveler says so, and how to feed it a replay
// file, instead of showing a reticle that never moves.
class LevelerWithoutMotionViewTest : public RootViewFixture {};

// Uses the base fixture's default set-up, in which the motion source gives no readings unless the
// demo signal is on.
TEST_F(LevelerWithoutMotionViewTest, SaysThereIsNoSensorInsteadOfAStillTool)
{
    QAccessible::setActive(true);
    launch();
    ASSERT_NE(find("noMotionCard"), nullptr);
    EXPECT_EQ(find("reticle"), nullptr);
    EXPECT_EQ(find("lockButton"), nullptr);
    EXPECT_EQ(text("noMotionTitle"), "Sin sensor de movimiento");
    EXPECT_TRUE(text("noMotionHint").contains("VORN_MOTION_REPLAY"));
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&harness->view());
    EXPECT_NE(findAccessible(root, QStringLiteral("Sin sensor de movimiento")), nullptr) << "read by a screen reader";
    QAccessible::setActive(false);

    // A second launch in the same test with the demo option, whose signal must replace the card
    // with the tool.
    launch({"-demo"});
    EXPECT_EQ(find("noMotionCard"), nullptr) << "the demo signal moves the tools";
    EXPECT_NE(find("reticle"), nullptr);
}

} // namespace
