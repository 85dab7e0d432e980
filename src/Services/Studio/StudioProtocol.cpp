/*
 * Builds the HTTP requests the app sends to the studio server and reads the server's answers.
 * networkInfoRequest and jsonPost join a base URL and a path into an HttpRequest that carries the
 * caller's timeout. classifyNetworkInfoResponse turns the answer to the network-info GET into
 * either a ProbeOutcome or a StudioFailure. motionSampleBody and profileBody produce the compact
 * JSON bodies that jsonPost sends.
 */
#include "Services/Studio/StudioProtocol.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>

namespace StudioProtocol {

HttpRequest networkInfoRequest(const QString& baseUrl, double timeoutSeconds)
{
    HttpRequest request;
    // StrictMode makes a malformed base URL yield an invalid QUrl, which the callers check with
    // isValid() before sending anything.
    request.url = QUrl(baseUrl + QLatin1String(networkInfoPath), QUrl::StrictMode);
    request.method = "GET";
    request.timeoutSeconds = timeoutSeconds;
    return request;
}

HttpRequest jsonPost(const QString& baseUrl, const char* path, QByteArray body, double timeoutSeconds)
{
    HttpRequest request;
    request.url = QUrl(baseUrl + QLatin1String(path), QUrl::StrictMode);
    request.method = "POST";
    request.headers.append(std::pair<QByteArray, QByteArray>("Content-Type", "application/json"));
    request.body = std::move(body);
    request.timeoutSeconds = timeoutSeconds;
    return request;
}

// The checks run in a fixed order: transport error, then missing status, then a status other than
// 200, then the body. A 404 gives httpStatus, while a 200 whose body is an HTML page, or a JSON
// object with neither mobileUrl nor localIp, gives notVornStudio.
ProbeResult classifyNetworkInfoResponse(const HttpResult& result, const QString& host, qint64 port, qint64 latencyMs)
{
    if (result.error)
        return classify(*result.error, host, port);
    if (!result.statusCode)
        return StudioFailure::transport(QStringLiteral("respuesta no HTTP de ") + host + u':' + QString::number(port));
    if (*result.statusCode != 200)
        return StudioFailure::httpStatus(*result.statusCode, host, port);
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(result.body, &parseError);
    if (parseError.error == QJsonParseError::NoError && document.isObject()) {
        const QJsonObject object = document.object();
        if (object.contains(QLatin1String("mobileUrl")) || object.contains(QLatin1String("localIp")))
            return ProbeOutcome{latencyMs, RemoteServerInfo::fromJson(object)};
    }
    return StudioFailure::notVornStudio(host, port);
}

std::optional<QByteArray> motionSampleBody(double pitch, double roll, double yaw, bool isLocked, const QString& speaker,
                                           QString* error)
{
    // A NaN or infinite pitch, roll or yaw is refused before the JSON object is built, so the
    // result is nullopt plus an error text instead of a body.
    for (double value : {pitch, roll, yaw}) {
        if (!std::isfinite(value)) {
            if (error)
                *error = QStringLiteral("Invalid number value (%1) in JSON write").arg(value);
            return std::nullopt;
        }
    }
    const QJsonObject sample{{QStringLiteral("pitch"), pitch},
                             {QStringLiteral("roll"), roll},
                             {QStringLiteral("yaw"), yaw},
                             {QStringLiteral("isLocked"), isLocked},
                             {QStringLiteral("speaker"), speaker}};
    return QJsonDocument(sample).toJson(QJsonDocument::Compact);
}

QByteArray profileBody(const QJsonObject& profile) { return QJsonDocument(profile).toJson(QJsonDocument::Compact); }

} // namespace StudioProtocol
