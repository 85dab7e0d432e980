/*
 * Turns a StudioFailure into its Spanish message and maps HTTP-client errors onto failure cases.
 * message() visits the variant with one lambda per case. classify() first separates URL errors
 * from other errors, then switches on the URL error code; codes it does not know keep their number
 * in the text.
 */
#include "Services/Studio/StudioFailure.h"

#include "Platform/HttpSession.h"
#include "Services/Studio/StatusTexts.h"

namespace {

// Combines several lambdas into one object whose overloaded call operators let std::visit choose
// the lambda for the case the variant holds.
template <typename... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};
// Clang before 17 does not deduce aggregate template arguments by itself.
template <typename... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

using StatusTexts::hostPort;

} // namespace

QString StudioFailure::message() const
{
    // There is one lambda for each alternative of Case. std::visit needs all of them, so adding a
    // case without a lambda here stops this from compiling.
    return std::visit(
        Overloaded{
            [](const InvalidHost& f) {
                return QStringLiteral("No conectado: dirección no válida («") + f.text + QStringLiteral("»)");
            },
            [](const HostNotFound& f) {
                return QStringLiteral("No conectado: host no encontrado (") + f.host +
                       QStringLiteral(") — usa la IP del Mac o un nombre .local");
            },
            [](const ConnectionRefused& f) {
                return QStringLiteral("No conectado: conexión rechazada en ") + hostPort(f.host, f.port) +
                       QStringLiteral(" — ¿está arrancado el servidor?");
            },
            [](const Timeout& f) {
                return QStringLiteral("No conectado: tiempo de espera agotado (") + hostPort(f.host, f.port) +
                       QStringLiteral(") — ¿iPhone y Mac en la misma Wi-Fi?");
            },
            [](const NotVornStudio& f) {
                return hostPort(f.host, f.port) + QStringLiteral(" responde, pero no es VORN Studio Pro");
            },
            [](const HttpStatus& f) {
                return QStringLiteral("No conectado: ") + hostPort(f.host, f.port) +
                       QStringLiteral(" respondió HTTP ") + QString::number(f.status);
            },
            [](const NotFoundOnNetwork& f) {
                const QString probed = QString::number(f.probed);
                // The rules are tried in order. Any refusal wins, so 254 probed with 3 refused
                // reads "(254 hosts sondeados, 3 activos que no son VORN)". Otherwise, if every
                // probe timed out, it says nothing answered; this includes an empty scan, where
                // both counts are 0.
                if (f.refused >= 1)
                    return QStringLiteral("No se encontró el Estudio Mac en ") + f.subnet + QStringLiteral(" (") +
                           probed + QStringLiteral(" hosts sondeados, ") + QString::number(f.refused) +
                           QStringLiteral(" activos que no son VORN).");
                if (f.probed == f.timeout)
                    return QStringLiteral("Nada respondió en ") + f.subnet + QStringLiteral(" (") + probed +
                           QStringLiteral(" hosts). Comprueba que server esté arrancado y que sea la misma Wi-Fi.");
                return QStringLiteral("No se encontró el Estudio Mac en ") + f.subnet + QStringLiteral(" (") + probed +
                       QStringLiteral(" hosts sondeados).");
            },
            [](const Transport& f) { return QStringLiteral("No conectado: ") + f.text; },
            [](const NetworkUnavailable&) {
                return QStringLiteral("No conectado: red no disponible — activa el Wi-Fi del iPhone");
            },
            [](const LocalNetworkPermissionDenied&) {
                return QStringLiteral("Sin permiso de Red Local: iOS está bloqueando la búsqueda del Mac. "
                                      "Actívalo en Ajustes ▸ VORN Pro ▸ Red local.");
            },
            [](const AtsBlocked&) {
                return QStringLiteral("Conexión bloqueada por ATS: falta permitir HTTP local en Info.plist");
            },
        },
        value_);
}

bool StudioFailure::offersSettingsShortcut() const
{
    return is<NetworkUnavailable>() || is<LocalNetworkPermissionDenied>();
}

StudioFailure classify(const HttpError& error, const QString& host, qint64 port)
{
    // An error outside the URL-error domain has no code to map, so its own description is shown
    // unchanged.
    if (!error.isUrlError)
        return StudioFailure::transport(error.description);
    switch (error.code) {
    case UrlError::cannotFindHost:
    // Both name-resolution failures keep only the host, because the port plays no part in them.
    case UrlError::dnsLookupFailed: return StudioFailure::hostNotFound(host);
    case UrlError::cannotConnectToHost: return StudioFailure::connectionRefused(host, port);
    case UrlError::timedOut: return StudioFailure::timeout(host, port);
    // Every way the device has no usable connection becomes the same case. That case offers the
    // settings shortcut.
    case UrlError::notConnectedToInternet:
    case UrlError::networkConnectionLost:
    case UrlError::dataNotAllowed:
    case UrlError::internationalRoamingOff: return StudioFailure::networkUnavailable();
    case UrlError::appTransportSecurityRequiresSecureConnection: return StudioFailure::atsBlocked();
    case UrlError::unsupportedURL:
    case UrlError::badURL: return StudioFailure::invalidHost(host);
    default:
        // An unmapped URL error keeps its numeric code in brackets after the description, so the
        // cause can still be identified.
        return StudioFailure::transport(error.description + QStringLiteral(" [") + QString::number(error.code) +
                                        QStringLiteral("]"));
    }
}
