/*
 * Builds every Spanish status line the studio link shows. Each function is inline and stateless
 * and returns a new QString made from fixed text and the caller's values. hostPort is also used by
 * the failure messages.
 */
#pragma once

#include <QString>

// Every status line the studio link publishes, besides failure messages.
namespace StatusTexts {

inline QString hostPort(const QString& host, qint64 port) { return host + u':' + QString::number(port); }

inline QString searching() { return QStringLiteral("Buscando estudio Mac…"); }
inline QString reconnecting(const QString& host, qint64 port)
{
    return QStringLiteral("Reconectando con ") + hostPort(host, port) + QStringLiteral("…");
}
inline QString noKnownServer() { return QStringLiteral("Sin Mac conocido: buscando en la red local…"); }
inline QString connecting(const QString& host, qint64 port)
{
    return QStringLiteral("Conectando a ") + hostPort(host, port) + QStringLiteral("…");
}
// The latency is printed as passed, so 12 gives "Conectado al Estudio Mac (12 ms)".
inline QString connected(qint64 latencyMs)
{
    return QStringLiteral("Conectado al Estudio Mac (") + QString::number(latencyMs) + QStringLiteral(" ms)");
}
inline QString forgotten() { return QStringLiteral("Host olvidado. Buscando de nuevo en la red local…"); }
inline QString scanning() { return QStringLiteral("Escaneando red local Wi-Fi…"); }
inline QString probing(qint64 count, const QString& subnet)
{
    return QStringLiteral("Sondeando ") + QString::number(count) + QStringLiteral(" direcciones de ") + subnet +
           QStringLiteral("…");
}
inline QString nothingToScan() { return QStringLiteral("Sin red Wi-Fi utilizable: no hay subred que barrer."); }
inline QString bonjourServiceFound(const QString& name, const QString& host, qint64 port)
{
    return QStringLiteral("Servicio «") + name + QStringLiteral("» encontrado en ") + hostPort(host, port) +
           QStringLiteral("…");
}
inline QString sensorHttpError(qint64 status)
{
    return QStringLiteral("Error sync sensor: HTTP ") + QString::number(status);
}

} // namespace StatusTexts
