/*
 * Assembles and runs the studio server. The constructor wires the profile store to "<data
 * folder>/profiles", the routes to a UTC clock, and the HTTP daemon to forward each request to the
 * routes. start creates and loads the folder, starts listening, tells the routes the real port,
 * prints the panel addresses, and then starts Bonjour or says it is off. stop takes things down in
 * the order the streams need.
 */
#include "StudioServer.h"

#include <QDir>
#include <QNetworkInterface>
#include <QSysInfo>

namespace {

QString dataFolder(const ServerOptions& options)
{
    return options.dataFolder.isEmpty() ? ServerOptions::defaultDataFolder() : options.dataFolder;
}

QString serviceName() { return QStringLiteral("VORN Studio en %1").arg(QSysInfo::machineHostName()); }

} // namespace

// Members initialise in header order, so the board, store and events exist before m_api takes
// references to them, and m_api exists before the daemon's handler can call it.
StudioServer::StudioServer(const ServerOptions& options, Say say)
    : m_options(options)
    , m_say(std::move(say))
    , m_profiles(QDir(dataFolder(options)).filePath(QStringLiteral("profiles")))
    , m_api(m_motion, m_profiles, m_events, serviceName(), [] { return QDateTime::currentDateTimeUtc(); })
    , m_daemon([this](const IncomingRequest& request) { return m_api.answer(request); }, HttpDaemon::Limits{})
{
}

StudioServer::~StudioServer() { stop(); }

bool StudioServer::start()
{
    if (!QDir().mkpath(m_profiles.folder())) {
        m_say(QStringLiteral("No se puede crear la carpeta de perfiles %1.").arg(m_profiles.folder()));
        return false;
    }
    for (const QString& problem : m_profiles.load())
        m_say(problem);
    if (const std::optional<QString> failure = m_daemon.start(m_options.bind, m_options.port)) {
        m_say(*failure);
        return false;
    }
    // The port is read back from the daemon because --port 0 lets the system choose one, and
    // networkInfo must report the real port.
    const quint16 port = m_daemon.port();
    m_api.setPort(port);
    for (const QString& url : panelUrls(m_options.bind, port))
        m_say(QStringLiteral("Panel del estudio: %1").arg(url));
    m_say(QStringLiteral("Perfiles guardados en %1").arg(m_profiles.folder()));
    if (m_options.bonjour) {
        m_bonjour =
            std::make_unique<BonjourAdvertiser>(serviceName(), port, [this](const QString& line, bool advertising) {
                m_api.setAdvertising(advertising);
                m_say(line);
            });
        m_bonjour->start();
    } else {
        m_say(QStringLiteral("Bonjour: desactivado; la app encuentra este servidor con su búsqueda en la red local, o "
                             "por su dirección."));
    }
    return true;
}

void StudioServer::stop()
{
    // Bonjour stops first. Closing the events then ends every waiting stream, so the daemon is not
    // left with connections blocked in next().
    m_bonjour.reset();
    m_events.close();
    m_daemon.stop();
}

QStringList StudioServer::panelUrls(const QHostAddress& bind, quint16 port)
{
    QList<QHostAddress> addresses;
    // A specific bind address is the only one served. A null or wildcard address lists every
    // usable interface instead.
    if (!bind.isNull() && bind != QHostAddress::AnyIPv4 && bind != QHostAddress::AnyIPv6) {
        addresses << bind;
    } else {
        // Every IPv4 address of the interfaces that are up; this machine's own last.
        for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
            if (!interface.flags().testFlag(QNetworkInterface::IsUp))
                continue;
            for (const QNetworkAddressEntry& entry : interface.addressEntries())
                if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol && !entry.ip().isLinkLocal())
                    addresses << entry.ip();
        }
        std::stable_partition(addresses.begin(), addresses.end(), [](const QHostAddress& address) {
            return !address.isLoopback();
        });
    }
    QStringList urls;
    for (const QHostAddress& address : addresses)
        urls << StudioApi::panelUrl(address.toString(), port);
    return urls;
}
