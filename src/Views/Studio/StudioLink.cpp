#include "Views/Studio/StudioLink.h"

#include "Services/Studio/DecimalText.h"
#include "Views/Components/VornTheme.h"

namespace StudioLinkView {

QString statusTitle(bool isConnected, bool isSearching, bool hasFailure)
{
    if (isConnected)
        return QStringLiteral("ESTUDIO MAC VINCULADO");
    if (isSearching)
        return QStringLiteral("BUSCANDO EN WI-FI…");
    if (!hasFailure)
        return QStringLiteral("BUSCANDO ESTUDIO...");
    return QStringLiteral("SIN CONEXIÓN");
}

QColor statusColour(bool isConnected, bool hasFailure)
{
    if (isConnected)
        return VornTheme::success();
    return hasFailure ? VornTheme::danger() : VornTheme::warning();
}

FailureRow failureRow(bool isConnected, const std::optional<StudioFailure>& failure)
{
    if (isConnected || !failure)
        return FailureRow::none;
    return failure->offersSettingsShortcut() ? FailureRow::settingsButton : FailureRow::hint;
}

QString hint(const StudioFailure& failure)
{
    const StudioFailure::Case& value = failure.value();
    if (std::holds_alternative<StudioFailure::HostNotFound>(value))
        return QStringLiteral("Ese nombre no se resuelve. Prueba con la IP del Mac o con el nombre .local que anuncia "
                              "Bonjour.");
    if (std::holds_alternative<StudioFailure::ConnectionRefused>(value))
        return QStringLiteral("Hay red, pero nadie escucha en ese puerto. Arranca server en el Mac.");
    if (std::holds_alternative<StudioFailure::Timeout>(value))
        return QStringLiteral("El Mac no responde. Comprueba que server siga abierto y que no haya dos redes Wi-Fi "
                              "distintas.");
    if (std::holds_alternative<StudioFailure::NotVornStudio>(value))
        return QStringLiteral("Ese puerto lo ocupa otro servicio, no VORN Studio Pro.");
    if (std::holds_alternative<StudioFailure::NotFoundOnNetwork>(value))
        return QStringLiteral("Ni Bonjour ni el barrido encontraron el servidor. Revisa que server esté arrancado "
                              "(imprime la URL del teléfono).");
    return QStringLiteral("Revisa la conexión y vuelve a intentarlo.");
}

QString latencyText(qint64 latencyMs) { return QString::number(latencyMs) + QStringLiteral(" ms"); }

QString searchButtonTitle(bool isSearching)
{
    return isSearching ? QStringLiteral("BUSCANDO ESTUDIO EN WI-FI…") : QStringLiteral("AUTO-BUSCAR ESTUDIO EN WI-FI");
}

QString bonjourText(const QString& serviceName)
{
    return QStringLiteral("Bonjour: «") + serviceName + QStringLiteral("» anunciado en la red local");
}

QString addressPlaceholder(const QString& discoveredHintHost)
{
    return discoveredHintHost.isEmpty() ? QStringLiteral("192.168.x.x o Mi-Mac.local") : discoveredHintHost;
}

QString usingText(const QString& host, qint64 port)
{
    return QStringLiteral("Usando ") + host + QLatin1Char(':') + QString::number(port);
}

qint64 parsePort(const QString& text)
{
    if (text.isEmpty())
        return defaultPort;
    return DecimalText::parseInteger(text).value_or(defaultPort);
}

QString portFieldText(qint64 serverPort) { return serverPort == defaultPort ? QString() : QString::number(serverPort); }

} // namespace StudioLinkView
