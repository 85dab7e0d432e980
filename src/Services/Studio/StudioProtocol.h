#pragma once

#include "Platform/HttpSession.h"
#include "Services/Studio/RemoteServerInfo.h"
#include "Services/Studio/StudioFailure.h"

#include <QJsonObject>

#include <optional>
#include <variant>

// What crosses the wire between the phone and the studio server.
namespace StudioProtocol {

inline constexpr qint64 defaultPort = 8080;
inline constexpr char networkInfoPath[] = "/api/network-info";
inline constexpr char syncSensorPath[] = "/api/sync-sensor";
inline constexpr char saveProfilePath[] = "/api/save-profile";

using ProbeResult = std::variant<ProbeOutcome, StudioFailure>;

// The GET of the server's information, with the caller's timeout.
HttpRequest networkInfoRequest(const QString& baseUrl, double timeoutSeconds);
// A POST of a JSON body to `path`.
HttpRequest jsonPost(const QString& baseUrl, const char* path, QByteArray body, double timeoutSeconds);

// Decides whether an answer to the network-info GET for host:port comes from
// the studio server.
ProbeResult classifyNetworkInfoResponse(const HttpResult& result, const QString& host, qint64 port, qint64 latencyMs);

// The compact motion sample; nothing, with `error` set, when a value cannot
// be written as JSON.
std::optional<QByteArray> motionSampleBody(double pitch, double roll, double yaw, bool isLocked, const QString& speaker,
                                           QString* error);
QByteArray profileBody(const QJsonObject& profile);

} // namespace StudioProtocol
