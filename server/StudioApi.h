#pragma once

#include "HttpExchange.h"
#include "MotionBoard.h"
#include "ProfileStore.h"
#include "ServerEvents.h"

#include <QDateTime>

#include <atomic>
#include <functional>
#include <mutex>

// The studio server's routes: the protocol the app speaks, the stored
// profiles, the panel's event stream and its files. Called on the
// connections' threads.
class StudioApi {
public:
    using Clock = std::function<QDateTime()>;

    StudioApi(MotionBoard& motion, ProfileStore& profiles, ServerEvents& events, QString serviceName, Clock now);

    Reply answer(const IncomingRequest& request);

    void setPort(quint16 port) { m_port = port; }
    void setAdvertising(bool advertising) { m_advertising = advertising; }

    // The panel's address on `address` (an IPv6 one in brackets): "http://192.168.1.20:8080/".
    static QString panelUrl(const QString& address, quint16 port);

    // A sender is "active" while its last sample is this recent.
    static constexpr qint64 activeMs = 3000;

private:
    Reply networkInfo(const IncomingRequest& request);
    Reply syncSensor(const IncomingRequest& request);
    Reply saveProfile(const IncomingRequest& request);
    Reply profile(const QString& id, bool asCsv);
    Reply removeProfile(const IncomingRequest& request, const QString& id);
    Reply eventStream(const IncomingRequest& request);
    void noteClient(const QString& address);
    QByteArray motionEvent(const MotionSample& sample, qint64 nowMs) const;
    QByteArray profilesEvent() const;

    MotionBoard& m_motion;
    ProfileStore& m_profiles;
    ServerEvents& m_events;
    const QString m_serviceName;
    const Clock m_now;
    std::atomic<quint16> m_port = 0;
    std::atomic<bool> m_advertising = false;
    std::mutex m_clientMutex;
    QString m_lastClient;
};
