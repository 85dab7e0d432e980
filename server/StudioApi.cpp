/*
 * Routes each request by exact path first, then by the "/api/profiles/" prefix, and last to the
 * panel's static files. A known path with the wrong method gets 405 with an Allow header. The
 * app's protocol handlers note the client's address, parse or store what was sent, and publish a
 * "motion" or "profiles" event through ServerEvents so open panels follow along. A new event
 * stream starts with a greeting holding the current state: delete rights, the latest samples and
 * the profile list. All times come from the injected clock, so ages and activity are measured
 * against it.
 */
#include "StudioApi.h"

#include "PanelFiles.h"
#include "ProfileCsv.h"
#include "Services/Studio/StudioProtocol.h"

#include <QJsonDocument>

namespace {

constexpr QLatin1String profilesPath("/api/profiles");
constexpr QLatin1String eventsPath("/api/events");

QByteArray compact(const QJsonObject& object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

QByteArray compact(const QJsonArray& array) { return QJsonDocument(array).toJson(QJsonDocument::Compact); }

// HTTP requires a 405 to list the accepted methods, which the Allow header does.
Reply methodNotAllowed(const QByteArray& allowed)
{
    Reply reply = Reply::error(405, QStringLiteral("método no admitido aquí"));
    reply.headers.emplace_back("Allow", allowed);
    return reply;
}

} // namespace

QString StudioApi::panelUrl(const QString& address, quint16 port)
{
    const QString host = address.contains(QLatin1Char(':')) ? QLatin1Char('[') + address + QLatin1Char(']') : address;
    return QStringLiteral("http://%1:%2/").arg(host).arg(port);
}

StudioApi::StudioApi(MotionBoard& motion, ProfileStore& profiles, ServerEvents& events, QString serviceName, Clock now)
    : m_motion(motion)
    , m_profiles(profiles)
    , m_events(events)
    , m_serviceName(std::move(serviceName))
    , m_now(std::move(now))
{
}

Reply StudioApi::answer(const IncomingRequest& request)
{
    const QString path = QString::fromUtf8(request.path);
    const QByteArray& method = request.method;
    if (path == QLatin1String(StudioProtocol::networkInfoPath))
        return method == "GET" ? networkInfo(request) : methodNotAllowed("GET");
    if (path == QLatin1String(StudioProtocol::syncSensorPath))
        return method == "POST" ? syncSensor(request) : methodNotAllowed("POST");
    if (path == QLatin1String(StudioProtocol::saveProfilePath))
        return method == "POST" ? saveProfile(request) : methodNotAllowed("POST");
    if (path == profilesPath)
        return method == "GET" ? Reply::json(200, compact(m_profiles.list())) : methodNotAllowed("GET");
    if (path.startsWith(profilesPath + QLatin1Char('/'))) {
        // "/api/profiles/abc/csv" gives the id "abc" with asCsv set. Only one "/csv" suffix is
        // stripped.
        QString id = path.mid(profilesPath.size() + 1);
        const bool asCsv = id.endsWith(QLatin1String("/csv"));
        if (asCsv)
            id.chop(4);
        // An id that fails isValidId gets the same 404 as an unknown one, before the store is
        // asked.
        if (!ProfileStore::isValidId(id))
            return Reply::error(404, QStringLiteral("no hay ningún perfil con ese nombre"));
        if (method == "GET")
            return profile(id, asCsv);
        if (method == "DELETE" && !asCsv)
            return removeProfile(request, id);
        // The CSV view is read-only, so DELETE is offered only on the plain record.
        return methodNotAllowed(asCsv ? "GET" : "GET, DELETE");
    }
    if (path == eventsPath)
        return method == "GET" ? eventStream(request) : methodNotAllowed("GET");
    // Static files are tried after every API path, so an API route always takes precedence over a
    // file of the same name.
    if (const std::optional<PanelFiles::File> file = PanelFiles::find(path)) {
        if (method != "GET")
            return methodNotAllowed("GET");
        Reply reply;
        reply.contentType = file->contentType;
        reply.body = file->bytes;
        // Limits the panel's scripts, connections and images to this server (plus data: images)
        // and forbids framing it.
        reply.headers.emplace_back("Content-Security-Policy",
                                   "default-src 'self'; connect-src 'self'; img-src 'self' data:; base-uri 'none'; "
                                   "frame-ancestors 'none'");
        return reply;
    }
    return Reply::error(404, QStringLiteral("no existe %1").arg(path));
}

void StudioApi::noteClient(const QString& address)
{
    std::lock_guard lock(m_clientMutex);
    m_lastClient = address;
}

Reply StudioApi::networkInfo(const IncomingRequest& request)
{
    noteClient(request.clientAddress);
    const qint64 nowMs = m_now().toMSecsSinceEpoch();
    // The atomic port is loaded once, so "port" and "mobileUrl" always agree.
    const quint16 port = m_port;
    QJsonObject info{
        {QStringLiteral("localIp"), request.localAddress},
        {QStringLiteral("port"), port},
        {QStringLiteral("mobileUrl"), panelUrl(request.localAddress, port)},
        {QStringLiteral("serviceName"), m_serviceName},
        {QStringLiteral("mdnsAdvertising"), m_advertising.load()},
        {QStringLiteral("clientIp"), request.clientAddress},
    };
    const std::optional<MotionSample> newest = m_motion.newest();
    // With activeMs at 3000, a sample received 2500 ms ago counts as active and one 3000 ms ago
    // does not.
    const bool active = newest && nowMs - newest->receivedAtMs < activeMs;
    info.insert(QStringLiteral("sensorActive"), active);
    if (newest) {
        // Sent as seconds since the epoch: a receivedAtMs of 1500 becomes 1.5.
        info.insert(QStringLiteral("lastSensorContact"), static_cast<double>(newest->receivedAtMs) / 1000.0);
        if (active)
            info.insert(QStringLiteral("connectedDevice"), newest->device);
    }
    return Reply::json(200, compact(info));
}

Reply StudioApi::syncSensor(const IncomingRequest& request)
{
    noteClient(request.clientAddress);
    std::variant<MotionSample, QString> parsed = MotionBoard::parse(request.body);
    if (const QString* why = std::get_if<QString>(&parsed))
        return Reply::error(400, *why);
    MotionSample& sample = std::get<MotionSample>(parsed);
    // The device is named by the first 120 bytes of the User-Agent, or by the client's address
    // when there is none.
    sample.device = request.userAgent.isEmpty() ? request.clientAddress
                                                : QString::fromUtf8(request.userAgent.left(120));
    sample.clientAddress = request.clientAddress;
    // The server's clock stamps the sample, so "active" and ageMs never depend on the sender's
    // clock.
    sample.receivedAtMs = m_now().toMSecsSinceEpoch();
    m_motion.record(sample);
    m_events.publish("motion", motionEvent(sample, sample.receivedAtMs));
    return Reply::json(200, R"({"ok":true})");
}

Reply StudioApi::saveProfile(const IncomingRequest& request)
{
    noteClient(request.clientAddress);
    const QJsonDocument document = QJsonDocument::fromJson(request.body);
    // Checking the id first gives a bad "id" a 400 with its reason, so it is not reported as a
    // storage failure.
    if (!document.isObject())
        return Reply::error(400, QStringLiteral("se esperaba un perfil: un objeto JSON"));
    if (const std::optional<QString> why = ProfileStore::idProblem(document.object()))
        return Reply::error(400, *why);
    const std::variant<ProfileStore::Saved, QString> saved =
        m_profiles.save(document.object(), m_now(), request.clientAddress);
    // What is left is the disk's: full, or not writable.
    if (const QString* why = std::get_if<QString>(&saved))
        return Reply::error(507, *why);
    const ProfileStore::Saved& kept = std::get<ProfileStore::Saved>(saved);
    // An unchanged save leaves the list as it was, so no event is sent.
    if (kept.how != ProfileStore::Saved::How::Unchanged)
        m_events.publish("profiles", profilesEvent());
    // Indexed by the enum's value, so this array must keep the order New, Replaced, Unchanged.
    static const char* const hows[] = {"new", "replaced", "unchanged"};
    return Reply::json(200, compact(QJsonObject{{QStringLiteral("ok"), true},
                                                {QStringLiteral("id"), kept.id},
                                                {QStringLiteral("stored"), hows[static_cast<int>(kept.how)]}}));
}

Reply StudioApi::profile(const QString& id, bool asCsv)
{
    const std::optional<QByteArray> record = m_profiles.record(id);
    if (!record)
        return Reply::error(404, QStringLiteral("no hay ningún perfil %1").arg(id));
    if (!asCsv)
        return Reply::json(200, *record);
    Reply reply;
    reply.contentType = "text/csv; charset=utf-8";
    reply.body = ProfileCsv::fromRecord(*record);
    // The id has already passed isValidId in answer before it reaches the filename.
    reply.headers.emplace_back("Content-Disposition", "attachment; filename=\"" + id.toUtf8() + ".csv\"");
    return reply;
}

Reply StudioApi::removeProfile(const IncomingRequest& request, const QString& id)
{
    // The same fromThisMachine flag is sent to the panel as canDelete, so its delete control
    // matches what this check allows.
    if (!request.fromThisMachine)
        return Reply::error(403, QStringLiteral("los perfiles solo se borran desde el propio ordenador del estudio"));
    if (const std::optional<QString> why = m_profiles.remove(id))
        return Reply::error(404, *why);
    m_events.publish("profiles", profilesEvent());
    return Reply::json(200, R"({"ok":true})");
}

QByteArray StudioApi::motionEvent(const MotionSample& sample, qint64 nowMs) const
{
    QJsonObject event = sample.toJson();
    // In a greeting, nowMs is later than the receipt: a sample received at 10000 ms and streamed
    // at 12500 ms gets an ageMs of 2500.
    event.insert(QStringLiteral("ageMs"), nowMs - sample.receivedAtMs);
    return compact(event);
}

QByteArray StudioApi::profilesEvent() const { return compact(m_profiles.list()); }

Reply StudioApi::eventStream(const IncomingRequest& request)
{
    // One timestamp serves every sample in the greeting, so their ages are consistent with each
    // other.
    const qint64 nowMs = m_now().toMSecsSinceEpoch();
    // What this panel may do: deleting is for the studio computer itself.
    QByteArray greeting =
        ServerEvents::format("panel", compact(QJsonObject{{QStringLiteral("canDelete"), request.fromThisMachine}}));
    for (const MotionSample& sample : m_motion.latest())
        greeting += ServerEvents::format("motion", motionEvent(sample, nowMs));
    greeting += ServerEvents::format("profiles", profilesEvent());
    Reply reply;
    reply.contentType = "text/event-stream";
    reply.headers.emplace_back("Cache-Control", "no-store");
    // The stream sends the greeting first and then every event published after this subscription.
    reply.stream = m_events.subscribe(greeting);
    return reply;
}
