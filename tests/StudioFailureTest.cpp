/*
 * Pins down the user-facing Spanish sentences of StudioFailure, its settings-shortcut flag and its
 * equality, the mapping that classify makes from an HttpError to a failure case, and the
 * StatusTexts progress lines. Every test is a table: each row pairs a factory call or input with
 * the exact text or value expected. The loop compares them and streams the row's own text, so a
 * failing row names itself. Strings are compared byte for byte, so the accents, guillemets, dashes
 * and ellipsis characters must match exactly.
 */
#include "Platform/HttpSession.h"
#include "Services/Studio/StatusTexts.h"
#include "Services/Studio/StudioFailure.h"

#include <gtest/gtest.h>

namespace {

// One row: a failure, the exact sentence its message() must give, and whether
// offersSettingsShortcut() must be true.
struct MessageCase {
    StudioFailure failure;
    const char* message;
    bool settingsShortcut;
};

TEST(StudioFailureTest, EachCaseHasItsSentenceAndSettingsShortcut)
{
    // The four notFoundOnNetwork rows show how its counts choose the sentence. With the third
    // count 0 and the fourth equal to the host count (253, 0, 253), the row gets the "nothing
    // answered" sentence. With 250 instead, it gets the plain "not found" sentence, and the clause
    // about active hosts appears only when the third count is above 0. Counts are printed in full
    // with no singular form: 1234567 and "1 activos". Only networkUnavailable and
    // localNetworkPermissionDenied offer the settings shortcut.
    const MessageCase cases[] = {
        {StudioFailure::invalidHost(" 10.0.0.1 x"), "No conectado: dirección no válida (« 10.0.0.1 x»)", false},
        {StudioFailure::hostNotFound("studio.local"),
         "No conectado: host no encontrado (studio.local) — usa la IP del Mac o un nombre .local", false},
        {StudioFailure::connectionRefused("10.0.0.5", 8080),
         "No conectado: conexión rechazada en 10.0.0.5:8080 — ¿está arrancado el servidor?", false},
        {StudioFailure::timeout("10.0.0.5", 9000),
         "No conectado: tiempo de espera agotado (10.0.0.5:9000) — ¿iPhone y Mac en la misma Wi-Fi?", false},
        {StudioFailure::notVornStudio("10.0.0.7", 80), "10.0.0.7:80 responde, pero no es VORN Studio Pro", false},
        {StudioFailure::httpStatus(503, "10.0.0.5", 8080), "No conectado: 10.0.0.5:8080 respondió HTTP 503", false},
        {StudioFailure::notFoundOnNetwork("192.168.1.0/24", 253, 0, 253),
         "Nada respondió en 192.168.1.0/24 (253 hosts). Comprueba que server esté arrancado y que sea la misma Wi-Fi.",
         false},
        {StudioFailure::notFoundOnNetwork("192.168.1.0/24", 253, 0, 250),
         "No se encontró el Estudio Mac en 192.168.1.0/24 (253 hosts sondeados).", false},
        {StudioFailure::notFoundOnNetwork("192.168.1.0/24", 253, 2, 253),
         "No se encontró el Estudio Mac en 192.168.1.0/24 (253 hosts sondeados, 2 activos que no son VORN).", false},
        {StudioFailure::notFoundOnNetwork("10.0.0.0/16", 1234567, 1, 0),
         "No se encontró el Estudio Mac en 10.0.0.0/16 (1234567 hosts sondeados, 1 activos que no son VORN).", false},
        {StudioFailure::transport("cancelado [-999]"), "No conectado: cancelado [-999]", false},
        {StudioFailure::networkUnavailable(), "No conectado: red no disponible — activa el Wi-Fi del iPhone", true},
        {StudioFailure::localNetworkPermissionDenied(),
         "Sin permiso de Red Local: iOS está bloqueando la búsqueda del Mac. Actívalo en Ajustes ▸ VORN Pro ▸ Red local.",
         true},
        {StudioFailure::atsBlocked(), "Conexión bloqueada por ATS: falta permitir HTTP local en Info.plist", false},
    };
    for (const MessageCase& c : cases) {
        // Converting to std::string compares the UTF-8 bytes, so a look-alike character, such as
        // three dots for the ellipsis, fails the row.
        EXPECT_EQ(c.failure.message().toStdString(), c.message);
        EXPECT_EQ(c.failure.offersSettingsShortcut(), c.settingsShortcut) << c.message;
    }
}

// Two failures are equal only when they come from the same factory and all of their arguments
// match. A different port, a different case with the same host and port, or only the last
// notFoundOnNetwork count differing each makes them unequal. Cases with no arguments equal each
// other.
TEST(StudioFailureTest, EqualityNeedsTheSameCaseAndEqualPayloads)
{
    EXPECT_EQ(StudioFailure::timeout("h", 1), StudioFailure::timeout("h", 1));
    EXPECT_NE(StudioFailure::timeout("h", 1), StudioFailure::timeout("h", 2));
    EXPECT_NE(StudioFailure::timeout("h", 1), StudioFailure::connectionRefused("h", 1));
    EXPECT_NE(StudioFailure::notFoundOnNetwork("s", 1, 0, 1), StudioFailure::notFoundOnNetwork("s", 1, 0, 0));
    EXPECT_EQ(StudioFailure::atsBlocked(), StudioFailure::atsBlocked());
}

// Several codes share one case: two name lookups map to hostNotFound with only the host, and four
// no-network codes map to networkUnavailable with neither host nor port. Codes without their own
// case become transport, with the description followed by the numeric code in brackets.
TEST(StudioFailureTest, ClassifyMapsEveryUrlErrorCode)
{
    const QString h = "studio.local";
    const qint64 p = 9000;
    const std::pair<int, StudioFailure> cases[] = {
        {UrlError::cannotFindHost, StudioFailure::hostNotFound(h)},
        {UrlError::dnsLookupFailed, StudioFailure::hostNotFound(h)},
        {UrlError::cannotConnectToHost, StudioFailure::connectionRefused(h, p)},
        {UrlError::timedOut, StudioFailure::timeout(h, p)},
        {UrlError::notConnectedToInternet, StudioFailure::networkUnavailable()},
        {UrlError::networkConnectionLost, StudioFailure::networkUnavailable()},
        {UrlError::dataNotAllowed, StudioFailure::networkUnavailable()},
        {UrlError::internationalRoamingOff, StudioFailure::networkUnavailable()},
        {UrlError::appTransportSecurityRequiresSecureConnection, StudioFailure::atsBlocked()},
        {UrlError::unsupportedURL, StudioFailure::invalidHost(h)},
        {UrlError::badURL, StudioFailure::invalidHost(h)},
        {UrlError::cancelled, StudioFailure::transport("descripción [-999]")},
        {UrlError::badServerResponse, StudioFailure::transport("descripción [-1011]")},
    };
    // The true third field marks the error as one from the URL-loading system, which is what lets
    // classify consult the code; streaming the code names the failing row.
    for (const auto& [code, failure] : cases)
        EXPECT_EQ(classify(HttpError{code, "descripción", true}, h, p), failure) << code;
}

TEST(StudioFailureTest, ClassifyOfAnErrorFromOutsideTheUrlSystemKeepsOnlyItsDescription)
{
    // With the third field false, the code is neither mapped nor appended: transport carries the
    // description alone.
    EXPECT_EQ(classify(HttpError{3840, "JSON roto", false}, "h", 1), StudioFailure::transport("JSON roto"));
}

// Each progress line ends in the single ellipsis character, and the host, port, count and subnet
// arguments are inserted unchanged.
TEST(StatusTextsTest, UseTheEllipsisCharacterAndNoSpaceBeforeMs)
{
    EXPECT_EQ(StatusTexts::searching().toStdString(), "Buscando estudio Mac…");
    EXPECT_EQ(StatusTexts::reconnecting("studio.local", 9000).toStdString(), "Reconectando con studio.local:9000…");
    EXPECT_EQ(StatusTexts::noKnownServer().toStdString(), "Sin Mac conocido: buscando en la red local…");
    EXPECT_EQ(StatusTexts::connecting("10.0.0.5", 8080).toStdString(), "Conectando a 10.0.0.5:8080…");
    EXPECT_EQ(StatusTexts::connected(12).toStdString(), "Conectado al Estudio Mac (12 ms)");
    EXPECT_EQ(StatusTexts::forgotten().toStdString(), "Host olvidado. Buscando de nuevo en la red local…");
    EXPECT_EQ(StatusTexts::scanning().toStdString(), "Escaneando red local Wi-Fi…");
    EXPECT_EQ(StatusTexts::probing(253, "10.77.0.0/24").toStdString(), "Sondeando 253 direcciones de 10.77.0.0/24…");
    EXPECT_EQ(StatusTexts::nothingToScan().toStdString(), "Sin red Wi-Fi utilizable: no hay subred que barrer.");
    EXPECT_EQ(StatusTexts::bonjourServiceFound("VORN Studio Pro", "10.77.0.200", 8080).toStdString(),
              "Servicio «VORN Studio Pro» encontrado en 10.77.0.200:8080…");
    // HTTP error statuses appear as bare numbers after "HTTP".
    EXPECT_EQ(StatusTexts::sensorHttpError(500).toStdString(), "Error sync sensor: HTTP 500");
}

} // namespace
