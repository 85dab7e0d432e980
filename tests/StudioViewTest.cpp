// The studio tab in the real root view, over a scripted HTTP session: the
// fields filled on appearance, typing and connecting through the window,
// forgetting, and the rows each link state shows.

#include "AccessibilityTree.h"
#include "RootViewFixture.h"
#include "Services/Studio/SavedServer.h"
#include "Views/Components/VornTheme.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Default body for answerLast: the JSON a studio server returns from its network-info route, with
// its address, port and service name.
const QByteArray studioAnswer = R"({"localIp":"10.0.0.5","port":9000,"serviceName":"Estudio"})";

// Drives the studio tab through the real root view. Requests go to the scripted HTTP double in
// doubles.http and stay pending until answered.
class StudioViewTest : public RootViewFixture {
protected:
    StudioService& network() const { return *shell->studioService(); }
    // Dereferences find's result, so the named item must exist in the view.
    bool shows(const char* objectName) const { return find(objectName)->isVisible(); }
    QString field(const char* objectName) const { return find(objectName)->property("text").toString(); }

    // The last request, answered as the studio server would.
    HttpRequest answerLast(int status, const QByteArray& body = studioAnswer)
    {
        // Assumes at least one request has already been made, since the index is count minus one.
        const std::size_t last = doubles.http.count() - 1;
        const HttpRequest request = doubles.http.request(last);
        doubles.http.answerStatus(last, status, body);
        // Running the scheduler after answering lets the service's queued handling of the reply
        // finish before the caller checks the view.
        QmlHarness::scheduler().runPending();
        // The request is copied before answering, so callers can check the URL that was actually
        // sent.
        return request;
    }
};

TEST_F(StudioViewTest, TheFieldsShowTheServerEachTimeTheScreenAppears)
{
    // Port 9000 shows as typed, while 8080 shows as an empty field. This matches the 8080 that an
    // empty or non-numeric port falls back to in the tests below.
    const std::pair<qint64, const char*> cases[] = {{9000, "9000"}, {8080, ""}};
    for (const auto& [port, shown] : cases) {
        // A fresh store on each pass keeps the previous case's saved server from reaching this
        // launch.
        doubles.settings = MemoryKeyValueStore();
        SavedServer::write(doubles.settings, {QStringLiteral("studio.local"), port});
        launch({"-vornTab", "3"});
        EXPECT_EQ(field("hostField"), "studio.local");
        EXPECT_EQ(field("portField"), shown) << port;
        EXPECT_TRUE(shows("usingRow"));
    }
}

// Launched straight onto the tab with a host: the shell connects after the
// screen showed, and the untouched fields follow; once edited, they keep
// what the user typed.
TEST_F(StudioViewTest, UntouchedFieldsFollowTheServerTheLaunchConnectsTo)
{
    launch({"-vornTab", "3", "-vornHost", "127.0.0.1"});
    // The shell connects only after the screen has shown, so its pending work must run before the
    // fields can follow.
    QmlHarness::scheduler().runPending();
    ASSERT_EQ(network().serverHost(), "127.0.0.1");
    EXPECT_EQ(field("hostField"), "127.0.0.1");
    // The streamed "8080" names the port that the empty field stands for.
    EXPECT_EQ(field("portField"), "") << "8080";

    type("hostField", "x");
    network().connect(QStringLiteral("10.0.0.9"), 9000);
    QmlHarness::scheduler().runPending();
    EXPECT_EQ(field("hostField"), "127.0.0.1x");
    EXPECT_EQ(field("portField"), "");
}

TEST_F(StudioViewTest, TypedAddressAndPortGoToConnectAndForgetClearsBoth)
{
    launch({"-vornTab", "3"});
    EXPECT_EQ(field("hostField"), "");
    EXPECT_FALSE(shows("usingRow")) << "no server yet";

    type("hostField", "10.0.0.5");
    type("portField", "9000");
    tap(find("connectButton"));
    // The probe goes to /api/network-info on the typed host and port. A 200 reply with
    // studioAnswer moves the card into the linked state.
    const HttpRequest probe = answerLast(200);
    EXPECT_EQ(probe.url.toString(), "http://10.0.0.5:9000/api/network-info");
    EXPECT_EQ(find("statusTitle")->property("text").toString(), "ESTUDIO MAC VINCULADO");
    EXPECT_TRUE(shows("latencyBadge"));
    EXPECT_TRUE(shows("readyText"));
    EXPECT_TRUE(shows("remoteReport"));
    EXPECT_TRUE(find("statusCard")->property("isGlowing").toBool());
    EXPECT_TRUE(shows("usingRow"));

    // Forgetting clears both fields and the service's host, and hides usingRow, so no saved server
    // remains.
    tap(find("forgetButton"));
    EXPECT_EQ(field("hostField"), "");
    EXPECT_EQ(field("portField"), "");
    EXPECT_TRUE(network().serverHost().isEmpty());
    EXPECT_FALSE(shows("usingRow"));
}

TEST_F(StudioViewTest, ReturnInEitherFieldConnects)
{
    launch({"-vornTab", "3"});
    type("hostField", "10.0.0.9");
    for (const char* field : {"hostField", "portField"}) {
        // The count is taken before each key press. Exactly one new request must follow Return,
        // and with the port field left empty it goes to port 8080.
        const std::size_t before = doubles.http.count();
        tap(find(field));
        QTest::keyClick(&harness->view(), Qt::Key_Return);
        QmlHarness::scheduler().runPending();
        ASSERT_EQ(doubles.http.count(), before + 1) << field;
        EXPECT_EQ(doubles.http.request(before).url.toString(), "http://10.0.0.9:8080/api/network-info") << field;
    }
}

TEST_F(StudioViewTest, APortThatIsNotANumberConnectsOn8080)
{
    launch({"-vornTab", "3"});
    type("hostField", "10.0.0.7");
    // "90a0" is not a number, so the connect uses port 8080, the same as an empty field.
    type("portField", "90a0");
    tap(find("connectButton"));
    EXPECT_EQ(doubles.http.request(doubles.http.count() - 1).url.toString(), "http://10.0.0.7:8080/api/network-info");
}

TEST_F(StudioViewTest, EachFailureShowsTheSettingsButtonOrItsHint)
{
    launch({"-vornTab", "3"});
    // A network-unavailable failure offers the settings button with no hint. The
    // connection-refused failure that follows swaps these: the button hides and the hint row
    // appears.
    network().markDisconnected(StudioFailure::networkUnavailable());
    EXPECT_EQ(find("statusTitle")->property("text").toString(), "SIN CONEXIÓN");
    EXPECT_TRUE(shows("settingsButton"));
    EXPECT_FALSE(shows("hintRow"));

    network().markDisconnected(StudioFailure::connectionRefused("10.0.0.5", 9000));
    EXPECT_FALSE(shows("settingsButton"));
    ASSERT_TRUE(shows("hintRow"));
    EXPECT_EQ(find("hint")->property("text").toString(),
              "Hay red, pero nadie escucha en ese puerto. Arranca server en el Mac.");
    // The label mirrors the service's own status message rather than a fixed text.
    EXPECT_EQ(find("statusMessage")->property("text").toString(), network().statusMessage());
}

TEST_F(StudioViewTest, TheSettingsButtonOpensTheDesktopsNetworkSettingsOrSaysWhyNot)
{
    launch({"-vornTab", "3"});
    network().markDisconnected(StudioFailure::networkUnavailable());
    ASSERT_TRUE(shows("settingsButton"));
    EXPECT_FALSE(shows("settingsStatus"));

    tap(find("settingsButton"));
    // With no desktops or programs configured in the double, nothing starts and the status row
    // explains why.
    EXPECT_TRUE(doubles.desktopPrograms.started.isEmpty());
    ASSERT_TRUE(shows("settingsStatus"));
    EXPECT_EQ(field("settingsStatus"),
              "No se encontraron los ajustes de red de este escritorio: ábrelos desde el sistema.");

    // With a GNOME desktop, gnome-control-center is the program started, with "network" as its
    // argument, even though nm-connection-editor is also installed.
    doubles.desktopPrograms.desktops = {"GNOME"};
    doubles.desktopPrograms.installed = {"nm-connection-editor", "gnome-control-center"};
    tap(find("settingsButton"));
    ASSERT_EQ(doubles.desktopPrograms.started.size(), 1);
    EXPECT_EQ(doubles.desktopPrograms.started[0].program, "gnome-control-center");
    EXPECT_EQ(doubles.desktopPrograms.started[0].arguments, QStringList{"network"});
    EXPECT_FALSE(shows("settingsStatus")) << "it opened";

    // A program that fails to start yields a message that names it.
    doubles.desktopPrograms.broken = {"gnome-control-center"};
    tap(find("settingsButton"));
    EXPECT_EQ(field("settingsStatus"), "No se pudieron abrir los ajustes de red (gnome-control-center).");
}

TEST_F(StudioViewTest, TheSearchButtonWaitsWhileASearchRuns)
{
    // One interface on a /24 gives the scan a subnet, so the search is still running after launch.
    doubles.interfaces = {{QStringLiteral("en0"), QStringLiteral("10.0.0.2"), 24}}; // a subnet to scan
    launch({"-vornTab", "3"}); // without a saved server the search starts with the app
    ASSERT_TRUE(network().isSearching());
    EXPECT_EQ(find("searchButton")->property("title").toString(), "BUSCANDO ESTUDIO EN WI-FI…");
    EXPECT_FALSE(find("searchButton")->isEnabled());
    EXPECT_EQ(find("statusTitle")->property("text").toString(), "BUSCANDO EN WI-FI…");
    EXPECT_EQ(find("statusDot")->property("color").value<QColor>(), VornTheme::warning());
    // The button is disabled while searching, so the tap neither stops nor restarts the search.
    tap(find("searchButton"));
    EXPECT_TRUE(network().isSearching()) << "the tap went nowhere";

    // A failure set while the search runs: still searching, but the dot turns red.
    network().markDisconnected(StudioFailure::timeout("10.0.0.5", 9000));
    EXPECT_EQ(find("statusTitle")->property("text").toString(), "BUSCANDO EN WI-FI…");
    EXPECT_EQ(find("statusDot")->property("color").value<QColor>(), VornTheme::danger());
}

TEST_F(StudioViewTest, AScreenReaderFindsTheFieldsAndButtons)
{
    // Accessibility must be active before launch so that the view's interfaces exist when the tree
    // is collected. It is switched off once the names are gathered.
    QAccessible::setActive(true);
    launch({"-vornTab", "3"});
    QStringList names;
    collectAccessibleNames(QAccessible::queryAccessibleInterface(&harness->view()), names);
    QAccessible::setActive(false);
    // Launched without a network: the first search ends at once.
    for (const char* name :
         {"Dirección del Mac", "Puerto", "CONECTAR AHORA", "AUTO-BUSCAR ESTUDIO EN WI-FI", "SIN CONEXIÓN",
          "ABRIR AJUSTES DE RED LOCAL", "Bonjour (_vorn._tcp) + barrido de tu subred Wi-Fi"})
        EXPECT_EQ(names.count(QString::fromUtf8(name)), 1) << name << " in " << names.join(" | ").toStdString();
}

} // namespace
