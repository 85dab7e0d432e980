#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// The studio server's description of itself, from its network-info answer.
// A missing or mistyped key leaves its field at the fallback.
struct RemoteServerInfo {
    std::optional<QString> localIp;
    std::optional<qint64> port;
    std::optional<QString> mobileUrl;
    std::optional<QString> connectedDevice;
    std::optional<QString> clientIp;
    bool sensorActive = false;
    std::optional<double> lastSensorContact;
    std::optional<bool> mdnsAdvertising;
    std::optional<QString> serviceName;

    static RemoteServerInfo fromJson(const QJsonObject& json);

    // "Mac host:port • último cliente ip • sensor state", for the studio screen.
    QString summary() const;
    // The server reports motion samples arriving from an iPhone.
    bool seesIPhone() const;

    bool operator==(const RemoteServerInfo&) const = default;
};

// A successful network-info exchange.
struct ProbeOutcome {
    qint64 latencyMs = 0;
    RemoteServerInfo remote;

    bool operator==(const ProbeOutcome&) const = default;
};
