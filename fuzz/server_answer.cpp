// Answers to the server-information request: the classification is total,
// accepts exactly a JSON object naming "mobileUrl" or "localIp" with status
// 200, and the record it builds always renders.
//
// Input: one byte choosing the kind of outcome, two bytes of status or error
// code, then the body.

#include "FuzzCheck.h"
#include "Services/Studio/StudioProtocol.h"

#include <QJsonDocument>

#include <cstddef>
#include <cstdint>

namespace {

const QString host = QStringLiteral("studio.local");
constexpr qint64 port = 8080;

bool isStudioAnswer(const QByteArray& body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    return document.isObject() && (document.object().contains(QLatin1String("mobileUrl")) ||
                                   document.object().contains(QLatin1String("localIp")));
}

void checkRecord(const RemoteServerInfo& info)
{
    const QString summary = info.summary();
    FUZZ_CHECK(summary.endsWith(QStringLiteral("sin sensor activo")) ||
               summary.endsWith(QStringLiteral("iPhone enviando sensores")) ||
               summary.endsWith(QStringLiteral("sensor activo desde el propio Mac")));
    FUZZ_CHECK(summary.startsWith(QStringLiteral("Mac ")) == info.localIp.has_value());
    FUZZ_CHECK(!info.seesIPhone() || info.sensorActive);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const int kind = data[0] % 4;
    const int code = static_cast<int16_t>(data[1] << 8 | data[2]);
    HttpResult result;
    result.body = QByteArray(reinterpret_cast<const char*>(data + 3), static_cast<qsizetype>(size - 3));
    if (kind == 0)
        result.error = HttpError{code, QString::fromUtf8(result.body), true};
    else if (kind == 2)
        result.statusCode = code;
    else if (kind == 3)
        result.statusCode = 200;

    const StudioProtocol::ProbeResult probe = StudioProtocol::classifyNetworkInfoResponse(result, host, port, 7);
    const bool accepted = result.statusCode == 200 && !result.error && isStudioAnswer(result.body);
    if (const auto* outcome = std::get_if<ProbeOutcome>(&probe)) {
        FUZZ_CHECK(accepted);
        FUZZ_CHECK(outcome->latencyMs == 7);
        checkRecord(outcome->remote);
    } else {
        const StudioFailure& failure = std::get<StudioFailure>(probe);
        FUZZ_CHECK(!accepted);
        FUZZ_CHECK(!failure.message().isEmpty());
        if (kind == 1)
            FUZZ_CHECK(failure.is<StudioFailure::Transport>());
        if (kind == 2 && code != 200)
            FUZZ_CHECK(failure == StudioFailure::httpStatus(code, host, port));
        if (kind != 0 && result.statusCode == 200)
            FUZZ_CHECK(failure == StudioFailure::notVornStudio(host, port));
    }

    // The record is built from any object, recognised or not.
    const QJsonDocument document = QJsonDocument::fromJson(result.body);
    if (document.isObject())
        checkRecord(RemoteServerInfo::fromJson(document.object()));
    return 0;
}
