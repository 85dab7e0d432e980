/*
 * Checks the pure functions of StudioProtocol. One turns a network-info HTTP result into either a
 * ProbeOutcome, carrying the parsed RemoteServerInfo and the latency, or a StudioFailure.
 * RemoteServerInfo reads its fields leniently, with defaults for anything mistyped. Motion-sample,
 * profile and request bodies must have a fixed, compact shape. The answer helper pins host, port
 * and latency so that table rows vary only the status and the body.
 */
#include "Services/Studio/StudioProtocol.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using StudioProtocol::ProbeResult;

ProbeResult answer(std::optional<int> status, QByteArray body)
{
    return StudioProtocol::classifyNetworkInfoResponse(HttpResult{status, std::move(body), std::nullopt}, "10.0.0.5",
                                                       8080, 7);
}

// Returns a pointer into result, so it is usable only while that ProbeResult lives.
const RemoteServerInfo* recognised(const ProbeResult& result)
{
    const auto* outcome = std::get_if<ProbeOutcome>(&result);
    return outcome ? &outcome->remote : nullptr;
}

// A top-level JSON object holding localIp or mobileUrl is recognised, whatever the types of their
// values. Any other answer becomes notVornStudio for the same host and port: other keys, an array
// holding the key, a bare string, empty or blank text, truncated JSON, invalid UTF-8, or nesting
// far deeper than any real reply.
TEST(StudioProtocolTest, RecognisesTheStudioServerByItsKeys)
{
    const StudioFailure notStudio = StudioFailure::notVornStudio("10.0.0.5", 8080);
    const std::pair<QByteArray, bool> bodies[] = {
        {R"({"localIp":null})", true},
        {R"({"mobileUrl":"http://x"})", true},
        {R"({"localIp":42,"port":"8080"})", true},
        {R"({"status":"ok"})", false},
        {R"([{"localIp":"10.0.0.5"}])", false},
        {"", false},
        {"   ", false},
        {"{\"localIp\":\"10.0.0.5\"", false},                   // truncated
        {"{\"localIp\":\"\xff\xfe\"}", false},                  // invalid UTF-8
        {QByteArray(5000, '[') + QByteArray(5000, ']'), false}, // nested past any sane depth
        {"\"localIp\"", false},
    };
    for (const auto& [body, isStudio] : bodies) {
        // Every row is answered with status 200, so only the body decides.
        const ProbeResult result = answer(200, body);
        if (isStudio) {
            EXPECT_NE(recognised(result), nullptr) << body.left(40).toStdString();
        } else {
            // std::get throws if the result holds a ProbeOutcome, so a body wrongly recognised
            // fails the test rather than passing quietly.
            EXPECT_EQ(std::get<StudioFailure>(result), notStudio) << body.left(40).toStdString();
        }
    }
}

// Any status but 200 is an httpStatus failure, even 204 or 404 with a recognisable body. A result
// with neither status nor error becomes transport naming host:port. When an error is present, its
// classification wins.
TEST(StudioProtocolTest, OtherStatusesAndNonHttpAnswersFail)
{
    EXPECT_EQ(std::get<StudioFailure>(answer(404, R"({"localIp":"10.0.0.5"})")),
              StudioFailure::httpStatus(404, "10.0.0.5", 8080));
    EXPECT_EQ(std::get<StudioFailure>(answer(204, "")), StudioFailure::httpStatus(204, "10.0.0.5", 8080));
    EXPECT_EQ(std::get<StudioFailure>(answer(std::nullopt, "")),
              StudioFailure::transport("respuesta no HTTP de 10.0.0.5:8080"));
    const HttpResult refused{std::nullopt, {}, HttpError{UrlError::cannotConnectToHost, "x", true}};
    EXPECT_EQ(std::get<StudioFailure>(StudioProtocol::classifyNetworkInfoResponse(refused, "10.0.0.5", 8080, 1)),
              StudioFailure::connectionRefused("10.0.0.5", 8080));
}

TEST(StudioProtocolTest, SuccessCarriesTheLatency)
{
    // The latency passed to the classifier, 7 here, reaches the outcome unchanged.
    EXPECT_EQ(std::get<ProbeOutcome>(answer(200, R"({"localIp":null})")).latencyMs, 7);
}

// One row: the server description as JSON, the summary it must produce, and whether seesIPhone
// must hold.
struct InfoCase {
    const char* json;
    const char* summary;
    bool seesIPhone;
};

// Summary parts are joined with " • ". The "Mac host:port" part appears only when localIp is a
// string, with the port falling back to 8080 when it is missing, not a number, or out of range
// (1e300); 9001.9 truncates to 9001. clientIp counts only as a string. sensorActive counts when
// true or 1, but not for "yes". With an active sensor, a device name mentioning iphone in lower or
// mixed case gives the phone text and seesIPhone; without a device name, the text for the sensor
// on the Mac itself.
TEST(RemoteServerInfoTest, SummaryAndIPhoneFromTheDescription)
{
    const InfoCase cases[] = {
        {R"({"localIp":null})", "sin sensor activo", false},
        {R"({"localIp":"10.0.0.5","clientIp":"10.0.0.9","sensorActive":true,"connectedDevice":"Mi iPhone"})",
         "Mac 10.0.0.5:8080 • último cliente 10.0.0.9 • iPhone enviando sensores", true},
        {R"({"localIp":"10.0.0.5","port":9001,"sensorActive":1})",
         "Mac 10.0.0.5:9001 • sensor activo desde el propio Mac", false},
        {R"({"localIp":"10.0.0.5","port":9001.9,"sensorActive":0,"connectedDevice":"IPHONE"})",
         "Mac 10.0.0.5:9001 • sin sensor activo", false},
        {R"({"localIp":42,"port":"8080","sensorActive":"yes","clientIp":7})", "sin sensor activo", false},
        {R"({"localIp":"h","port":1e300})", "Mac h:8080 • sin sensor activo", false},
        {R"({"sensorActive":true,"connectedDevice":"iphone de Ana"})", "iPhone enviando sensores", true},
    };
    for (const InfoCase& c : cases) {
        const RemoteServerInfo info = RemoteServerInfo::fromJson(QJsonDocument::fromJson(c.json).object());
        EXPECT_EQ(info.summary().toStdString(), c.summary) << c.json;
        EXPECT_EQ(info.seesIPhone(), c.seesIPhone) << c.json;
    }
}

// Every known field is read and unknown keys such as extra are ignored. mdnsAdvertising accepts 1
// as true, but a value of the wrong type, such as "on", false, "now" or null, leaves the default,
// so the second object equals a value-initialised RemoteServerInfo.
TEST(RemoteServerInfoTest, ReadsEveryFieldAndFallsBackOnWrongTypes)
{
    const auto full = RemoteServerInfo::fromJson(
        QJsonDocument::fromJson(
            R"({"localIp":"10.0.0.5","port":8080,"mobileUrl":"http://10.0.0.5:8080/m","connectedDevice":"iPhone",
            "clientIp":"10.0.0.9","sensorActive":true,"lastSensorContact":1700000000.5,"mdnsAdvertising":1,
            "serviceName":"VORN Studio Pro","extra":[1,2]})")
            .object());
    EXPECT_EQ(full.mobileUrl, "http://10.0.0.5:8080/m");
    EXPECT_EQ(full.lastSensorContact, 1700000000.5);
    EXPECT_EQ(full.mdnsAdvertising, true);
    EXPECT_EQ(full.serviceName, "VORN Studio Pro");
    EXPECT_EQ(full.port, 8080);

    const auto wrong = RemoteServerInfo::fromJson(
        QJsonDocument::fromJson(
            R"({"mobileUrl":false,"lastSensorContact":"now","mdnsAdvertising":"on","serviceName":null})")
            .object());
    EXPECT_EQ(wrong, RemoteServerInfo{});
}

TEST(StudioProtocolTest, MotionSampleHasExactlyFiveKeysInShortestNumberForm)
{
    QString error;
    // The body is a single compact line with exactly five keys. Numbers take their shortest form:
    // 12 without a fraction, 3.5 and -0.25 as written.
    const auto body = StudioProtocol::motionSampleBody(3.5, -0.25, 12, true, "right", &error);
    ASSERT_TRUE(body);
    EXPECT_FALSE(body->contains('\n'));
    EXPECT_FALSE(body->contains(' '));
    const QJsonObject sample = QJsonDocument::fromJson(*body).object();
    EXPECT_EQ(sample.keys(), (QStringList{"isLocked", "pitch", "roll", "speaker", "yaw"}));
    EXPECT_TRUE(body->contains("\"pitch\":3.5"));
    EXPECT_TRUE(body->contains("\"roll\":-0.25"));
    EXPECT_TRUE(body->contains("\"yaw\":12"));
    EXPECT_TRUE(body->contains("\"isLocked\":true"));
    EXPECT_TRUE(body->contains("\"speaker\":\"right\""));
    EXPECT_EQ(sample.value("pitch").toDouble(), 3.5);
}

// JSON has no NaN or infinity, so such a sample yields no body and the error text is set.
TEST(StudioProtocolTest, MotionSampleThatJsonCannotHoldIsNotEncoded)
{
    QString error;
    EXPECT_FALSE(StudioProtocol::motionSampleBody(std::nan(""), 0, 0, false, "left", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(StudioProtocol::motionSampleBody(0, INFINITY, 0, false, "left", &error));
}

// The caller's object is serialised compactly and parses back to an equal object, including nested
// arrays and nulls.
TEST(StudioProtocolTest, ProfileBodyIsTheCallersObjectCompact)
{
    const QJsonObject profile =
        QJsonDocument::fromJson(R"({"curve":[1.5,-2],"mic":"Flat","meta":{"n":null}})").object();
    const QByteArray body = StudioProtocol::profileBody(profile);
    EXPECT_FALSE(body.contains(' '));
    EXPECT_EQ(QJsonDocument::fromJson(body).object(), profile);
}

// The path is appended to the base URL and the timeout is passed through. POST requests carry
// exactly one header, the JSON content type, while GET requests are built separately.
TEST(StudioProtocolTest, RequestsGoToTheBaseUrlWithJsonContentTypeOnPosts)
{
    const HttpRequest get = StudioProtocol::networkInfoRequest("http://10.0.0.5:8080", 2.5);
    EXPECT_EQ(get.url.toString(), "http://10.0.0.5:8080/api/network-info");
    EXPECT_EQ(get.method, "GET");
    EXPECT_EQ(get.timeoutSeconds, 2.5);
    const HttpRequest post = StudioProtocol::jsonPost("http://h:1", StudioProtocol::syncSensorPath, "{}", 1.0);
    EXPECT_EQ(post.url.toString(), "http://h:1/api/sync-sensor");
    EXPECT_EQ(post.method, "POST");
    ASSERT_EQ(post.headers.size(), 1);
    EXPECT_EQ(post.headers[0].first, "Content-Type");
    EXPECT_EQ(post.headers[0].second, "application/json");
}

} // namespace
