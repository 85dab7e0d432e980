/*
 * Reads the studio server's network-info JSON into a RemoteServerInfo and turns it into a line for
 * the studio screen. Each helper reads one key and gives nothing when that key is absent or holds
 * another JSON type, so fromJson never fails. summary() and seesIPhone() then work only from the
 * parsed fields.
 */
#include "Services/Studio/RemoteServerInfo.h"

#include <QJsonValue>
#include <QStringList>

#include <cmath>
#include <limits>

namespace {

std::optional<QString> text(const QJsonObject& json, QLatin1String key)
{
    const QJsonValue value = json.value(key);
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

// Booleans, or numbers where non-zero is true.
std::optional<bool> flag(const QJsonObject& json, QLatin1String key)
{
    const QJsonValue value = json.value(key);
    if (value.isBool())
        return value.toBool();
    // Any non-zero number counts as true, so 0.5 gives true and 0 gives false. A string such as
    // "true" gives nothing.
    if (value.isDouble())
        return value.toDouble() != 0.0;
    return std::nullopt;
}

// The integer part of a number; nothing for a value no integer can hold.
std::optional<qint64> integer(const QJsonObject& json, QLatin1String key)
{
    const QJsonValue value = json.value(key);
    if (!value.isDouble())
        return std::nullopt;
    // The value is truncated toward zero before the range test, so 8080.9 gives 8080. The upper
    // bound is exclusive because 2^63 is above the largest qint64, while -2^63 still fits. 1e19 or
    // a non-finite value gives nothing.
    const double number = std::trunc(value.toDouble());
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (!std::isfinite(number) || number >= limit || number < -limit)
        return std::nullopt;
    return static_cast<qint64>(number);
}

bool mentionsIPhone(const std::optional<QString>& device)
{
    return device && device->toLower().contains(QLatin1String("iphone"));
}

} // namespace

RemoteServerInfo RemoteServerInfo::fromJson(const QJsonObject& json)
{
    RemoteServerInfo info;
    info.localIp = text(json, QLatin1String("localIp"));
    info.port = integer(json, QLatin1String("port"));
    info.mobileUrl = text(json, QLatin1String("mobileUrl"));
    info.connectedDevice = text(json, QLatin1String("connectedDevice"));
    info.clientIp = text(json, QLatin1String("clientIp"));
    // Unlike mdnsAdvertising, a missing or mistyped sensorActive becomes false rather than staying
    // unknown.
    info.sensorActive = flag(json, QLatin1String("sensorActive")).value_or(false);
    if (const QJsonValue contact = json.value(QLatin1String("lastSensorContact")); contact.isDouble())
        info.lastSensorContact = contact.toDouble();
    info.mdnsAdvertising = flag(json, QLatin1String("mdnsAdvertising"));
    info.serviceName = text(json, QLatin1String("serviceName"));
    return info;
}

QString RemoteServerInfo::summary() const
{
    QStringList parts;
    if (localIp)
        parts << QStringLiteral("Mac ") + *localIp + u':' + QString::number(port.value_or(8080));
    if (clientIp)
        parts << QStringLiteral("último cliente ") + *clientIp;
    // The sensor clause is always added, so the summary is never empty. An active sensor whose
    // device name lacks "iphone" (in any case) is credited to the Mac.
    if (!sensorActive)
        parts << QStringLiteral("sin sensor activo");
    else if (mentionsIPhone(connectedDevice))
        parts << QStringLiteral("iPhone enviando sensores");
    else
        parts << QStringLiteral("sensor activo desde el propio Mac");
    return parts.join(QStringLiteral(" • "));
}

bool RemoteServerInfo::seesIPhone() const { return sensorActive && mentionsIPhone(connectedDevice); }
