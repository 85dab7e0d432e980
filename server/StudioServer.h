#pragma once

#include "BonjourAdvertiser.h"
#include "HttpDaemon.h"
#include "MotionBoard.h"
#include "ProfileStore.h"
#include "ServerEvents.h"
#include "ServerOptions.h"
#include "StudioApi.h"

#include <functional>
#include <memory>

// The studio server put together: the profile store in its data folder, the
// routes, the listener and the Bonjour announcement. Says what it does in
// one Spanish line each.
class StudioServer {
public:
    using Say = std::function<void(const QString& line)>;

    StudioServer(const ServerOptions& options, Say say);
    ~StudioServer();

    // False, after saying why, when it cannot serve.
    bool start();
    // Ends the panels' streams, then closes every connection.
    void stop();

    // The panel's address for each address served.
    static QStringList panelUrls(const QHostAddress& bind, quint16 port);

private:
    const ServerOptions m_options;
    const Say m_say;
    MotionBoard m_motion;
    ProfileStore m_profiles;
    ServerEvents m_events;
    StudioApi m_api;
    HttpDaemon m_daemon;
    std::unique_ptr<BonjourAdvertiser> m_bonjour;
};
