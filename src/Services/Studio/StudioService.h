#pragma once

#include "Platform/Lifeline.h"
#include "Services/Studio/BonjourDiscovery.h"
#include "Services/Studio/HostDiscovery.h"
#include "Services/Studio/RemoteServerInfo.h"
#include "Services/Studio/ScanInterfaces.h"
#include "Services/Studio/ScanTally.h"
#include "Services/Studio/StudioFailure.h"
#include "Services/Studio/StudioProtocol.h"

#include <QObject>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class HttpSession;
class KeyValueStore;
class RepeatingTimer;
class Scheduler;
class ServiceBrowser;

// The one link to the studio server: connects to a typed or saved address,
// checks the server with a probe, keeps the link alive with a heartbeat,
// remembers the last good server and streams motion samples to it.
//
// Observable properties change on the main thread only.
class StudioService : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isConnected READ isConnected NOTIFY isConnectedChanged)
    Q_PROPERTY(QString serverHost READ serverHost NOTIFY serverHostChanged)
    Q_PROPERTY(QString serverIp READ serverHost NOTIFY serverHostChanged)
    Q_PROPERTY(qint64 serverPort READ serverPort NOTIFY serverPortChanged)
    Q_PROPERTY(QString statusMessage READ statusMessage NOTIFY statusMessageChanged)
    Q_PROPERTY(qint64 latencyMs READ latencyMs NOTIFY latencyMsChanged)
    Q_PROPERTY(bool isSearching READ isSearching NOTIFY isSearchingChanged)
    Q_PROPERTY(bool hasFailure READ hasFailure NOTIFY lastFailureChanged)
    Q_PROPERTY(bool offersSettingsShortcut READ offersSettingsShortcut NOTIFY lastFailureChanged)
    Q_PROPERTY(bool hasRemoteServerInfo READ hasRemoteServerInfo NOTIFY remoteServerInfoChanged)
    Q_PROPERTY(QString remoteSummary READ remoteSummary NOTIFY remoteServerInfoChanged)
    Q_PROPERTY(bool seesIPhone READ seesIPhone NOTIFY remoteServerInfoChanged)
    Q_PROPERTY(QString discoveredService READ discoveredServiceText NOTIFY discoveredServiceChanged)
    Q_PROPERTY(QString discoveredHintHost READ discoveredHintHostText NOTIFY discoveredServiceChanged)

public:
    using ProbeResult = StudioProtocol::ProbeResult;
    using ProbeCompletion = std::function<void(const ProbeResult&)>;
    using ConnectCompletion = std::function<void(bool)>;
    // None when the upload was saved, else why not.
    using SendCompletion = std::function<void(const std::optional<StudioFailure>&)>;

    static constexpr double heartbeatInterval = 2.0;
    static constexpr double connectTimeout = 2.5;
    static constexpr double heartbeatTimeout = 2.0;
    static constexpr double watchdogGrace = 0.5;
    static constexpr int discoveryEveryTicks = 6;
    static constexpr double sensorSendMinInterval = 0.05;
    static constexpr double sensorTimeout = 1.0;
    static constexpr int scanConcurrency = 32;
    static constexpr double scanTimeout = 0.9;
    static constexpr double bonjourBrowseTime = 4.0;
    static constexpr qint64 subnetCap = 254;
    static constexpr double synchronousGrace = 1.5;

    using ScanTally = ::ScanTally;
    using Interfaces = std::function<QList<HostDiscovery::InterfaceAddress>()>;

    struct Platform {
        HttpSession& session;
        Scheduler& scheduler;
        ServiceBrowser& serviceBrowser;
        // The addresses whose subnets discovery scans, in scan order: this
        // machine's own unless a test says otherwise.
        Interfaces interfaces = HostDiscovery::localScanInterfaces;
    };

    StudioService(Platform platform, KeyValueStore& defaults, bool startImmediately, QObject* parent = nullptr);
    ~StudioService() override;

    bool isConnected() const { return isConnected_; }
    QString serverHost() const { return serverHost_; }
    qint64 serverPort() const { return serverPort_; }
    QString statusMessage() const { return statusMessage_; }
    qint64 latencyMs() const { return latencyMs_; }
    bool isSearching() const { return isSearching_; }
    const std::optional<StudioFailure>& lastFailure() const { return lastFailure_; }
    bool hasFailure() const { return lastFailure_.has_value(); }
    bool offersSettingsShortcut() const { return lastFailure_ && lastFailure_->offersSettingsShortcut(); }
    const std::optional<RemoteServerInfo>& remoteServerInfo() const { return remoteServerInfo_; }
    bool hasRemoteServerInfo() const { return remoteServerInfo_.has_value(); }
    QString remoteSummary() const { return remoteServerInfo_ ? remoteServerInfo_->summary() : QString(); }
    bool seesIPhone() const { return remoteServerInfo_ && remoteServerInfo_->seesIPhone(); }
    const std::optional<QString>& discoveredService() const { return discoveredService_; }
    const std::optional<QString>& discoveredHintHost() const { return discoveredHintHost_; }
    QString discoveredServiceText() const { return discoveredService_.value_or(QString()); }
    QString discoveredHintHostText() const { return discoveredHintHost_.value_or(QString()); }

    std::optional<HostDiscovery::Endpoint> currentEndpoint() const;
    std::optional<HostDiscovery::Endpoint> savedEndpoint() const;

    void start();
    // Returns whether `to` was a usable address. The completion gets the
    // outcome of this attempt, unless a newer attempt overtakes it.
    bool connect(const QString& to, qint64 port, ConnectCompletion completion = {});
    Q_INVOKABLE void forgetSavedHost();
    Q_INVOKABLE void autoDiscoverMacStudio();

    // Completes exactly once, on the main thread, at most timeout + 0.5 s
    // after it starts. Callable from any thread.
    void probe(const QString& host, qint64 port, double timeout, ProbeCompletion completion);
    // Blocks until the probe's result arrives from the main thread, at most
    // timeout + 1.5 s. Never call it on the main thread.
    ProbeResult probeSynchronously(const QString& host, qint64 port, double timeout);

    // Probes the candidates, at most `maxConcurrent` at once, until one is
    // the studio server; the completion gets the tally on the main thread.
    void scan(const QStringList& candidates, qint64 port, double timeout, int maxConcurrent,
              std::function<void(const ScanTally&)> completion);
    void completeScan(const ScanTally& tally, const QString& subnet);

    void markConnected(const HostDiscovery::Endpoint& endpoint, const ProbeOutcome& info);
    void markDisconnected(const StudioFailure& failure);

    // Sends one motion sample when linked, one at a time, at most every 0.05 s.
    Q_INVOKABLE void streamMotion(double pitch, double roll, double yaw, bool isLocked, const QString& speaker);
    // Uploads a room profile; the completion runs exactly once. An
    // answer other than 200 fails the upload but leaves the link as it is; a
    // failure to reach the server ends the link.
    void sendRoomProfile(const QJsonObject& profile, SendCompletion completion);

signals:
    void isConnectedChanged();
    void serverHostChanged();
    void serverPortChanged();
    void statusMessageChanged();
    void latencyMsChanged();
    void isSearchingChanged();
    void lastFailureChanged();
    void remoteServerInfoChanged();
    void discoveredServiceChanged();

private:
    class ScanState;

    void bonjourServiceFound(qint64 token, const QString& host, qint64 port, const QString& name);
    void endSearch();
    void setSearching(bool searching);

    // An endpoint that is already normalised (saved, or current): parsing it
    // again would split an IPv6 host at its colons.
    void connectTo(const HostDiscovery::Endpoint& endpoint, ConnectCompletion completion = {});
    void startHeartbeat();
    void heartbeatTick();
    void setConnected(bool connected);
    void setServer(const QString& host, qint64 port);
    void setStatusMessage(const QString& message);
    void setLatency(qint64 latencyMs);
    void setLastFailure(std::optional<StudioFailure> failure);
    void setRemoteServerInfo(std::optional<RemoteServerInfo> info);

    Platform platform_;
    KeyValueStore& defaults_;
    // Lets completions on other threads reach the service only while it lives.
    std::shared_ptr<Lifeline<StudioService>> lifeline_;

    bool isConnected_ = false;
    QString serverHost_;
    qint64 serverPort_ = HostDiscovery::defaultPort;
    QString statusMessage_;
    qint64 latencyMs_ = 0;
    bool isSearching_ = false;
    std::optional<StudioFailure> lastFailure_;
    std::optional<RemoteServerInfo> remoteServerInfo_;

    std::shared_ptr<RepeatingTimer> heartbeatTimer_;
    qint64 heartbeatTicks_ = 0;
    qint64 probeGeneration_ = 0;
    bool isConnecting_ = false; // the current generation's attempt is in flight
    bool isProbing_ = false;
    std::shared_ptr<std::atomic<bool>> isSyncing_ = std::make_shared<std::atomic<bool>>(false);
    double lastSensorSendTime_ = 0;

    std::optional<QString> discoveredService_;
    std::optional<QString> discoveredHintHost_;
    qint64 searchToken_ = 0;
    BonjourDiscovery bonjour_;
    // The dispatcher and the probe workers of a scan, which block while
    // they wait: a pool of their own, not Qt's core-sized global one.
    QThreadPool scanPool_;
    std::shared_ptr<ScanState> activeScan_;
};
