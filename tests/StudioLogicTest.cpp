// The studio connection screen's decisions, by tables: the status title and
// colour, the row under a failure, the hints, the port rules and the texts.

#include "Views/Components/VornTheme.h"
#include "Views/Studio/NetworkSettings.h"
#include "Views/Studio/StudioLink.h"

#include <gtest/gtest.h>

namespace {

using namespace StudioLinkView;

// The title depends on all three flags but the colour only on connected and failure. Being
// connected wins over everything: success colour and the linked title even while searching with a
// failure. When not connected, searching picks the title and failure picks the colour, so
// searching after a failure is shown in danger colour. The idle title ends in three dots, not the
// ellipsis character used while searching.
TEST(StudioLogicTest, StatusTitleAndColour)
{
    const struct {
        bool connected;
        bool searching;
        bool failure;
        const char* title;
        QColor colour;
    } cases[] = {
        {true, true, true, "ESTUDIO MAC VINCULADO", VornTheme::success()},
        {true, false, false, "ESTUDIO MAC VINCULADO", VornTheme::success()},
        {false, true, false, "BUSCANDO EN WI-FI…", VornTheme::warning()},
        {false, true, true, "BUSCANDO EN WI-FI…", VornTheme::danger()},
        {false, false, false, "BUSCANDO ESTUDIO...", VornTheme::warning()},
        {false, false, true, "SIN CONEXIÓN", VornTheme::danger()},
    };
    for (const auto& c : cases) {
        // fromUtf8 is needed because the titles hold the accented Ó and the ellipsis character.
        EXPECT_EQ(statusTitle(c.connected, c.searching, c.failure), QString::fromUtf8(c.title));
        EXPECT_EQ(statusColour(c.connected, c.failure), c.colour) << c.title;
    }
}

// Only the two failures that offer the settings shortcut get the settings button; every other case
// gets the hint row. Six cases share the generic hint, while name-lookup, refusal, timeout,
// wrong-service and not-found failures each have their own advice.
TEST(StudioLogicTest, UnderAFailureTheSettingsButtonOrAHint)
{
    const QString generic = "Revisa la conexión y vuelve a intentarlo.";
    const struct {
        StudioFailure failure;
        FailureRow row;
        QString hint;
    } cases[] = {
        {StudioFailure::networkUnavailable(), FailureRow::settingsButton, generic},
        {StudioFailure::localNetworkPermissionDenied(), FailureRow::settingsButton, generic},
        {StudioFailure::atsBlocked(), FailureRow::hint, generic},
        {StudioFailure::invalidHost("x y"), FailureRow::hint, generic},
        {StudioFailure::httpStatus(500, "h", 1), FailureRow::hint, generic},
        {StudioFailure::transport("t"), FailureRow::hint, generic},
        {StudioFailure::hostNotFound("h"), FailureRow::hint,
         "Ese nombre no se resuelve. Prueba con la IP del Mac o con el nombre .local que anuncia Bonjour."},
        {StudioFailure::connectionRefused("h", 1), FailureRow::hint,
         "Hay red, pero nadie escucha en ese puerto. Arranca server en el Mac."},
        {StudioFailure::timeout("h", 1), FailureRow::hint,
         "El Mac no responde. Comprueba que server siga abierto y que no haya dos redes Wi-Fi distintas."},
        {StudioFailure::notVornStudio("h", 1), FailureRow::hint,
         "Ese puerto lo ocupa otro servicio, no VORN Studio Pro."},
        {StudioFailure::notFoundOnNetwork("10.0.0", 254, 0, 254), FailureRow::hint,
         "Ni Bonjour ni el barrido encontraron el servidor. Revisa que server esté arrancado (imprime la URL del "
         "teléfono)."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(failureRow(false, c.failure), c.row) << c.failure.message().toStdString();
        // While connected, no row is shown whatever the failure; with no failure at all, none is
        // shown either.
        EXPECT_EQ(failureRow(true, c.failure), FailureRow::none) << "connected shows neither";
        EXPECT_EQ(hint(c.failure), c.hint);
    }
    EXPECT_EQ(failureRow(false, std::nullopt), FailureRow::none);
}

// Empty or unparsable text falls back to 8080. A leading plus is accepted, but surrounding spaces
// are not. No range check is made, so -1, 0 and 70000 come back as typed. The largest qint64
// parses, while one past it overflows and falls back to 8080.
TEST(StudioLogicTest, PortRules)
{
    const std::pair<const char*, qint64> parses[] = {
        {"", 8080},     {"9000", 9000},   {"+9000", 9000},
        {"90a0", 8080}, {" 9000", 8080},  {"9000 ", 8080},
        {"-1", -1},     {"70000", 70000}, {"9223372036854775808", 8080},
        {"+", 8080},    {"0", 0},         {"9223372036854775807", 9223372036854775807}};
    for (const auto& [text, port] : parses)
        EXPECT_EQ(parsePort(QString::fromLatin1(text)), port) << text;
    // The default port shows as an empty field, which parsePort turns back into 8080, so the pair
    // round-trips.
    EXPECT_EQ(portFieldText(8080), "");
    EXPECT_EQ(portFieldText(9000), "9000");
}

TEST(StudioLogicTest, Texts)
{
    EXPECT_EQ(latencyText(7), "7 ms");
    EXPECT_EQ(searchButtonTitle(true), "BUSCANDO ESTUDIO EN WI-FI…");
    EXPECT_EQ(searchButtonTitle(false), "AUTO-BUSCAR ESTUDIO EN WI-FI");
    EXPECT_EQ(bonjourText("Studio"), "Bonjour: «Studio» anunciado en la red local");
    // An empty argument gives the generic example; any other text is shown as the placeholder
    // itself.
    EXPECT_EQ(addressPlaceholder(""), "192.168.x.x o Mi-Mac.local");
    EXPECT_EQ(addressPlaceholder("mac.local"), "mac.local");
    EXPECT_EQ(usingText("10.0.0.5", 9000), "Usando 10.0.0.5:9000");
}

// The installed predicate only checks the row's list, so no real program lookup happens. The
// current desktop's program is preferred even when another desktop's is installed, and desktop
// names match in any letter case. A numbered variant is used when it is the only one installed.
// The connection editor serves other desktops. With no desktop named, the table's own order puts
// systemsettings before the editor, and with nothing installed there is nothing to open.
TEST(StudioNetworkSettingsTest, TheCurrentDesktopsSettingsFirstThenAnyInstalledOne)
{
    const struct {
        const char* name;
        QStringList desktops;
        QStringList installed;
        const char* program; // none: nothing to open
    } cases[] = {
        {"GNOME", {"ubuntu", "GNOME"}, {"gnome-control-center", "nm-connection-editor"}, "gnome-control-center"},
        {"KDE with GNOME's also installed", {"KDE"}, {"gnome-control-center", "systemsettings"}, "systemsettings"},
        {"KDE 5", {"KDE"}, {"systemsettings5"}, "systemsettings5"},
        {"desktop names in other letter case", {"kde"}, {"gnome-control-center", "systemsettings"}, "systemsettings"},
        {"another desktop, the editor", {"XFCE"}, {"nm-connection-editor"}, "nm-connection-editor"},
        {"no desktop named, the table's order", {}, {"nm-connection-editor", "systemsettings"}, "systemsettings"},
        {"nothing installed", {"GNOME"}, {}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<NetworkSettings::Command> chosen =
            NetworkSettings::choose(c.desktops, [&](const QString& program) { return c.installed.contains(program); });
        // Both sides are turned into a QString, empty when nothing is chosen, so a null row and an
        // empty choice compare equal.
        EXPECT_EQ(chosen ? chosen->program : QString(), c.program ? QString(c.program) : QString());
    }
}

// After a successful open the status is empty. A failed open names the program that could not
// start, and having no command at all tells the user to open the settings from the system.
TEST(StudioNetworkSettingsTest, TheStatusSaysWhyNothingOpened)
{
    const NetworkSettings::Command editor{QString(), "nm-connection-editor", {}};
    EXPECT_EQ(NetworkSettings::statusAfterOpening(editor, true), "");
    EXPECT_EQ(NetworkSettings::statusAfterOpening(editor, false),
              "No se pudieron abrir los ajustes de red (nm-connection-editor).");
    EXPECT_EQ(NetworkSettings::statusAfterOpening(std::nullopt, false),
              "No se encontraron los ajustes de red de este escritorio: ábrelos desde el sistema.");
}

} // namespace
