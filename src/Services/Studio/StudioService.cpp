/*
 * Keeps the app's single link to the studio server, with all observable state changed on the main
 * thread. Connect attempts are numbered by probeGeneration_, so only the newest attempt's probe
 * result is applied. A repeating heartbeat reconnects, re-probes a live link, or periodically
 * starts discovery. Discovery runs a Bonjour browse and a subnet scan side by side, and
 * searchToken_ discards the callbacks of a search that has ended. The scan runs on its own thread
 * pool: one dispatcher thread feeds workers that block in probeSynchronously. Every probe result,
 * whether it comes from the answer or from the watchdog, reaches the main thread through
 * lifeline_.
 */
#include "Services/Studio/StudioService.h"

#include "Platform/Console.h"
#include "Platform/HttpSession.h"
#include "Platform/Lifeline.h"
#include "Platform/ObservableValue.h"
#include "Platform/Scheduler.h"
#include "Services/Studio/SavedServer.h"
#include "Services/Studio/StatusTexts.h"

#include <QSemaphore>
#include <QThread>

#include <mutex>

using HostDiscovery::Endpoint;


namespace {

// Makes sure a probe completes exactly once: the answer and the watchdog race
// for it.
class OneShotProbe {
public:
    // exchange sets done_ and returns its old value, so the first caller gets true and every later
    // caller gets false.
    bool claim()
    {
        std::lock_guard lock(mutex_);
        return !std::exchange(done_, true);
    }

private:
    std::mutex mutex_;
    bool done_ = false;
};

// Carries a probe result from the main thread to a waiting worker.
class ResultBox {
public:
    // The value is stored under the lock before the semaphore is released, so a waiter that
    // acquires the semaphore always finds the value already set.
    void put(const StudioProtocol::ProbeResult& result)
    {
        {
            std::lock_guard lock(mutex_);
            value_ = result;
        }
        ready_.release();
    }
    std::optional<StudioProtocol::ProbeResult> waitFor(double seconds)
    {
        // Seconds are converted to whole milliseconds: 0.9 + 1.5 = 2.4 s becomes 2400 ms. A put
        // that arrives after the wait has given up still lands in the box, and the shared_ptr
        // keeps the box alive for it.
        if (!ready_.tryAcquire(1, static_cast<int>(seconds * 1000.0)))
            return std::nullopt;
        std::lock_guard lock(mutex_);
        return value_;
    }

private:
    std::mutex mutex_;
    std::optional<StudioProtocol::ProbeResult> value_;
    QSemaphore ready_;
};

} // namespace

// What the workers of one scan share.
class StudioService::ScanState {
public:
    bool isFinished()
    {
        std::lock_guard lock(finishLock_);
        return finished_;
    }
    void finish()
    {
        std::lock_guard lock(finishLock_);
        finished_ = true;
    }
    void record(const QString& host, qint64 port, const ProbeResult& result)
    {
        std::lock_guard lock(tallyLock_);
        tally_.record(host, port, result);
    }
    ScanTally tally()
    {
        std::lock_guard lock(tallyLock_);
        return tally_;
    }

private:
    // Two separate locks, so that workers recording results do not contend with the dispatcher
    // polling isFinished.
    std::mutex finishLock_;
    bool finished_ = false;
    std::mutex tallyLock_;
    ScanTally tally_;
};

StudioService::StudioService(Platform platform, KeyValueStore& defaults, bool startImmediately, QObject* parent)
    : QObject(parent)
    , platform_(platform)
    , defaults_(defaults)
    , lifeline_(std::make_shared<Lifeline<StudioService>>(this, platform.scheduler))
    , statusMessage_(StatusTexts::searching())
    , bonjour_(platform.serviceBrowser, platform.scheduler)
{
    // With scanConcurrency 32 this gives 33 threads. The dispatcher holds one of them for the
    // whole scan, so 32 remain for probe workers.
    scanPool_.setMaxThreadCount(scanConcurrency + 1); // the workers and their dispatcher
    // Restoring the saved endpoint here lets currentEndpoint answer before start() runs.
    if (const std::optional<Endpoint> saved = savedEndpoint()) {
        serverHost_ = saved->host;
        serverPort_ = saved->port;
    }
    if (startImmediately)
        start();
}

StudioService::~StudioService()
{
    // Teardown order matters: stop the heartbeat, sever the lifeline so late posts no longer reach
    // this object, stop Bonjour, stop the scan from dispatching, and only then wait for the pool.
    if (heartbeatTimer_)
        heartbeatTimer_->invalidate();
    lifeline_->sever();
    bonjour_.stop();
    // Workers still waiting give up after their own bounded wait.
    if (activeScan_)
        activeScan_->finish();
    scanPool_.waitForDone();
}

std::optional<Endpoint> StudioService::currentEndpoint() const
{
    if (serverHost_.isEmpty())
        return std::nullopt;
    return Endpoint{serverHost_, serverPort_};
}

std::optional<Endpoint> StudioService::savedEndpoint() const { return SavedServer::read(defaults_); }

// The heartbeat starts first, so a failed reconnect or an empty discovery is retried by later
// ticks.
void StudioService::start()
{
    startHeartbeat();
    if (const std::optional<Endpoint> saved = savedEndpoint()) {
        setStatusMessage(StatusTexts::reconnecting(saved->host, saved->port));
        connectTo(*saved);
    } else {
        setStatusMessage(StatusTexts::noKnownServer());
        autoDiscoverMacStudio();
    }
}

bool StudioService::connect(const QString& to, qint64 port, ConnectCompletion completion)
{
    // When normalisation fails, the state is updated and the completion is called synchronously,
    // before connect returns false.
    const std::optional<Endpoint> endpoint = HostDiscovery::normalize(to, port);
    if (!endpoint) {
        const StudioFailure failure = StudioFailure::invalidHost(to);
        setLastFailure(failure);
        setStatusMessage(failure.message());
        setConnected(false);
        if (completion)
            completion(false);
        return false;
    }
    connectTo(*endpoint, std::move(completion));
    return true;
}

void StudioService::connectTo(const Endpoint& endpoint, ConnectCompletion completion)
{
    setServer(endpoint.host, endpoint.port);
    setStatusMessage(StatusTexts::connecting(endpoint.host, endpoint.port));
    // A later attempt raises the generation, so this attempt's callback returns early and skips
    // its completion.
    const qint64 generation = ++probeGeneration_;
    isConnecting_ = true;
    probe(endpoint.host, endpoint.port, connectTimeout,
          [this, generation, endpoint, completion = std::move(completion)](const ProbeResult& result) {
              if (probeGeneration_ != generation)
                  return; // overtaken by a newer attempt
              isConnecting_ = false;
              const auto* outcome = std::get_if<ProbeOutcome>(&result);
              if (outcome)
                  markConnected(endpoint, *outcome);
              else
                  markDisconnected(std::get<StudioFailure>(result));
              if (completion)
                  completion(outcome != nullptr);
          });
}

void StudioService::probe(const QString& host, qint64 port, double timeout, ProbeCompletion completion)
{
    const std::shared_ptr<Lifeline<StudioService>> lifeline = lifeline_;
    const HttpRequest request = StudioProtocol::networkInfoRequest(Endpoint{host, port}.baseURLString(), timeout);
    // Even an unusable URL reports through lifeline->post, so the completion always runs later on
    // the main thread and never inside probe().
    if (!request.url.isValid() || request.url.host().isEmpty()) {
        lifeline->post([completion, host](StudioService&) { completion(StudioFailure::invalidHost(host)); });
        return;
    }

    Scheduler& scheduler = platform_.scheduler;
    const double started = scheduler.now();
    // The HTTP answer and the watchdog share this token, and whichever claims it first is the only
    // one that completes.
    const auto once = std::make_shared<OneShotProbe>();
    const std::shared_ptr<HttpTask> task = platform_.session.start(
        request, [&scheduler, started, once, lifeline, completion, host, port](const HttpResult& answer) {
            // With started = 10.000 s and an answer at 10.123 s, the latency is 123 ms. The
            // fraction is truncated by the cast.
            const auto latencyMs = static_cast<qint64>((scheduler.now() - started) * 1000.0);
            ProbeResult result = StudioProtocol::classifyNetworkInfoResponse(answer, host, port, latencyMs);
            if (once->claim())
                lifeline->post([completion, result = std::move(result)](StudioService&) { completion(result); });
        });

    auto watchdog = [once, task, lifeline, completion, host, port] {
        if (!once->claim())
            return;
        // Cancelling the task after losing the race is harmless, because the answer callback can
        // no longer claim the token.
        task->cancel();
        lifeline->post([completion, host, port](StudioService&) { completion(StudioFailure::timeout(host, port)); });
    };
    // The completion is due within timeout + 0.5 s, for example 0.9 + 0.5 = 1.4 s for a scan
    // probe.
    const double limit = timeout + watchdogGrace;
    // Whichever thread calls probe, the watchdog timer is armed on the service's own thread,
    // either directly or through a posted task.
    if (QThread::currentThread() == thread())
        scheduler.callAfter(limit, this, std::move(watchdog));
    else
        lifeline->post([limit, watchdog = std::move(watchdog)](StudioService& service) {
            service.platform_.scheduler.callAfter(limit, &service, watchdog);
        });
}

void StudioService::startHeartbeat()
{
    // Dropping any earlier timer keeps a second start() from running two heartbeats.
    if (heartbeatTimer_)
        heartbeatTimer_->invalidate();
    heartbeatTimer_ = platform_.scheduler.scheduleRepeating(heartbeatInterval, this, [this] { heartbeatTick(); });
}

void StudioService::heartbeatTick()
{
    // Nothing else happens on a tick while discovery runs or while an earlier heartbeat probe is
    // still pending.
    if (isSearching_ || isProbing_)
        return;
    const std::optional<Endpoint> endpoint = currentEndpoint();
    if (!endpoint) {
        // The counter advances only while no server is known. With 6 ticks of 2 s, discovery
        // retries every 12 s.
        if (++heartbeatTicks_ % discoveryEveryTicks == 0)
            autoDiscoverMacStudio();
        return;
    }
    if (!isConnected_) {
        // One reconnect at a time: overtaking a silent server's attempt every
        // tick would hide its timeout behind "Conectando…" for ever.
        if (!isConnecting_)
            connectTo(*endpoint); // already normalised: an IPv6 host has no brackets to parse
        return;
    }
    isProbing_ = true;
    // The generation is read but not raised, so a heartbeat probe never overtakes a connect
    // attempt, while any new connect attempt voids the heartbeat's answer.
    const qint64 generation = probeGeneration_;
    probe(endpoint->host, endpoint->port, heartbeatTimeout, [this, generation, endpoint](const ProbeResult& result) {
        isProbing_ = false;
        // Forgotten, replaced or already down meanwhile: the answer is about a link that is gone.
        if (probeGeneration_ != generation || currentEndpoint() != endpoint || !isConnected_)
            return;
        if (const auto* failure = std::get_if<StudioFailure>(&result)) {
            markDisconnected(*failure);
            return;
        }
        const auto& outcome = std::get<ProbeOutcome>(result);
        setLatency(outcome.latencyMs);
        setRemoteServerInfo(outcome.remote);
        setStatusMessage(StatusTexts::connected(outcome.latencyMs));
    });
}

void StudioService::markConnected(const Endpoint& endpoint, const ProbeOutcome& info)
{
    setServer(endpoint.host, endpoint.port);
    setConnected(true);
    setLatency(info.latencyMs);
    setLastFailure(std::nullopt);
    setRemoteServerInfo(info.remote);
    // Only a successful probe saves the endpoint, so the stored server is always the last one that
    // answered as a studio server.
    SavedServer::write(defaults_, endpoint);
    setStatusMessage(StatusTexts::connected(info.latencyMs));
}

void StudioService::markDisconnected(const StudioFailure& failure)
{
    setConnected(false);
    setLastFailure(failure);
    setStatusMessage(failure.message());
}

void StudioService::forgetSavedHost()
{
    SavedServer::forget(defaults_);
    // An empty host makes currentEndpoint() empty, which sends later heartbeat ticks down the
    // periodic discovery path.
    setServer(QString(), HostDiscovery::defaultPort);
    setRemoteServerInfo(std::nullopt);
    setConnected(false);
    setLastFailure(std::nullopt);
    setStatusMessage(StatusTexts::forgotten());
}

StudioService::ProbeResult StudioService::probeSynchronously(const QString& host, qint64 port, double timeout)
{
    // Blocking here on the main thread would deadlock: the result is only delivered by a task
    // posted to this same thread.
    Q_ASSERT(QThread::currentThread() != thread());
    const auto box = std::make_shared<ResultBox>();
    probe(host, port, timeout, [box](const ProbeResult& result) { box->put(result); });
    // The probe completes by timeout + 0.5 s, so waiting timeout + 1.5 s (2.4 s for a scan)
    // normally ends with a real result. The fallback timeout covers a delivery that never arrives.
    return box->waitFor(timeout + synchronousGrace).value_or(StudioFailure::timeout(host, port));
}

void StudioService::scan(const QStringList& candidates, qint64 port, double timeout, int maxConcurrent,
                         std::function<void(const ScanTally&)> completion)
{
    // A scan left running by a run that already ended (Bonjour won) stops
    // dispatching, so the two never share the pool.
    if (activeScan_)
        activeScan_->finish();
    const auto state = std::make_shared<ScanState>();
    activeScan_ = state;
    // inFlight is at least 1 so the semaphore has a slot: 254 candidates with a limit of 32 give
    // 32, 5 candidates give 5, and 0 candidates give 1.
    const int inFlight = std::max(1, std::min(static_cast<int>(candidates.size()), maxConcurrent));
    scanPool_.start([this, state, candidates, port, timeout, inFlight, completion = std::move(completion)] {
        // Shared, so that a worker's last release never touches a dead semaphore.
        const auto free = std::make_shared<QSemaphore>(inFlight);
        const auto left = std::make_shared<QSemaphore>();
        // Only workers actually dispatched are counted, so the final acquire waits for exactly
        // those and not for hosts skipped after the scan finished.
        int entered = 0;
        for (const QString& host : candidates) {
            if (state->isFinished())
                break;
            // Blocks the dispatcher until a running worker frees a slot, which caps the probes in
            // flight at inFlight.
            free->acquire();
            ++entered;
            scanPool_.start([this, state, host, port, timeout, free, left] {
                // A worker started after the scan finished skips its probe but still releases both
                // semaphores, otherwise the dispatcher would block forever.
                if (!state->isFinished()) {
                    const ProbeResult result = probeSynchronously(host, port, timeout);
                    state->record(host, port, result);
                    // The first host that answers as the studio server stops further dispatch.
                    // Probes already in flight still finish and are recorded.
                    if (std::holds_alternative<ProbeOutcome>(result))
                        state->finish();
                }
                free->release();
                left->release();
            });
        }
        left->acquire(entered);
        // The tally is copied on the dispatcher thread, and the completion runs on the main thread
        // only if the service still lives.
        lifeline_->post([completion, tally = state->tally()](StudioService&) { completion(tally); });
    });
}

void StudioService::completeScan(const ScanTally& tally, const QString& subnet)
{
    if (tally.winner && tally.winnerInfo) {
        markConnected(*tally.winner, *tally.winnerInfo);
    } else if (!isConnected_) {
        const StudioFailure failure = tally.failure(discoveredService_.has_value(), serverPort_, subnet);
        setLastFailure(failure);
        setConnected(false);
        setStatusMessage(failure.message());
    }
    endSearch();
}

void StudioService::endSearch()
{
    setSearching(false);
    // Raising the token makes pending Bonjour and scan callbacks of the ended search return
    // without effect.
    ++searchToken_;
    bonjour_.stop();
}

void StudioService::autoDiscoverMacStudio()
{
    if (isSearching_)
        return;
    setSearching(true);
    setLastFailure(std::nullopt);
    // Callbacks capture this token, tying them to this search alone.
    const qint64 token = ++searchToken_;
    setStatusMessage(StatusTexts::scanning());

    const QList<HostDiscovery::InterfaceAddress> interfaces = platform_.interfaces();
    // The subnet named in status and failure texts comes from the first interface only.
    const QString subnet = interfaces.isEmpty() ? QStringLiteral("la subred local")
                                                : HostDiscovery::networkDescription(interfaces.first());
    std::optional<QString> lastHost;
    if (const std::optional<Endpoint> saved = savedEndpoint())
        lastHost = saved->host;

    bonjour_.onService = [this, token](const QString& host, qint64 port, const QString& name) {
        bonjourServiceFound(token, host, port, name);
    };
    QStringList types;
    for (QStringView type : HostDiscovery::bonjourServiceTypes)
        types << type.toString();
    bonjour_.start(types, bonjourBrowseTime);

    const QStringList candidates = HostDiscovery::candidateHosts(lastHost, {}, interfaces, false, subnetCap);
    // With nothing to probe the search ends at once, and endSearch also stops the Bonjour browse
    // started just above.
    if (candidates.isEmpty()) {
        endSearch();
        setStatusMessage(StatusTexts::nothingToScan());
        setLastFailure(StudioFailure::networkUnavailable());
        return;
    }
    setStatusMessage(StatusTexts::probing(candidates.size(), subnet));
    scan(candidates, serverPort_, scanTimeout, scanConcurrency, [this, token, subnet](const ScanTally& tally) {
        if (searchToken_ == token)
            completeScan(tally, subnet);
    });
}

void StudioService::bonjourServiceFound(qint64 token, const QString& host, qint64 port, const QString& name)
{
    // A found service is ignored once its search has ended or a link already exists.
    if (searchToken_ != token || isConnected_)
        return;
    discoveredService_ = name;
    discoveredHintHost_ = host;
    emit discoveredServiceChanged();
    setStatusMessage(StatusTexts::bonjourServiceFound(name, host, port));
    connect(host, port, [this, token](bool connected) {
        // Ending the search here raises the token, so the scan's later completion for this search
        // is discarded.
        if (connected && searchToken_ == token)
            endSearch();
    });
}

void StudioService::setSearching(bool searching)
{
    assignObservable(*this, isSearching_, searching, &StudioService::isSearchingChanged);
}

void StudioService::streamMotion(double pitch, double roll, double yaw, bool isLocked, const QString& speaker)
{
    const std::optional<Endpoint> endpoint = currentEndpoint();
    // Only one sample is in flight at a time: while a POST is pending, new samples are dropped
    // rather than queued.
    if (!isConnected_ || !endpoint || isSyncing_->load())
        return;
    const double now = platform_.scheduler.now();
    // At 0.05 s spacing, samples at 1.00 s and 1.06 s are sent and one at 1.03 s is dropped. The
    // send time is recorded before encoding, so a dropped sample still counts toward the spacing.
    if (now - lastSensorSendTime_ < sensorSendMinInterval)
        return;
    lastSensorSendTime_ = now;

    QString encodingError;
    std::optional<QByteArray> body =
        StudioProtocol::motionSampleBody(pitch, roll, yaw, isLocked, speaker, &encodingError);
    const HttpRequest request = StudioProtocol::jsonPost(endpoint->baseURLString(), StudioProtocol::syncSensorPath,
                                                         body.value_or(QByteArray()), sensorTimeout);
    if (!request.url.isValid())
        return;
    if (!body) {
        printConsoleLine(QStringLiteral("Error encoding sync motion payload: ") + encodingError);
        return;
    }
    // The flag is a shared atomic because it is cleared by the HTTP callback, which may run on
    // another thread and outlive the service.
    isSyncing_->store(true);
    platform_.session.start(request, [isSyncing = isSyncing_, lifeline = lifeline_,
                                      endpoint = *endpoint](const HttpResult& answer) {
        // The flag is cleared before posting, so the next sample is allowed even when the service
        // is already gone.
        isSyncing->store(false);
        lifeline->post([answer, endpoint](StudioService& service) {
            // A non-200 status changes only the status text and keeps the link. A transport error
            // ends the link.
            if (answer.statusCode && *answer.statusCode != 200)
                service.setStatusMessage(StatusTexts::sensorHttpError(*answer.statusCode));
            else if (answer.error)
                service.markDisconnected(classify(*answer.error, endpoint.host, endpoint.port));
        });
    });
}

void StudioService::sendRoomProfile(const QJsonObject& profile, SendCompletion completion)
{
    const std::optional<Endpoint> endpoint = currentEndpoint();
    if (!endpoint) {
        // Without an endpoint, the completion runs synchronously with the last known failure, or a
        // generic one.
        completion(lastFailure_.value_or(StudioFailure::transport(QStringLiteral("no hay ningún estudio enlazado"))));
        return;
    }
    HttpRequest request = StudioProtocol::jsonPost(endpoint->baseURLString(), StudioProtocol::saveProfilePath,
                                                   StudioProtocol::profileBody(profile), 60.0);
    if (!request.url.isValid()) {
        completion(StudioFailure::invalidHost(endpoint->host));
        return;
    }
    platform_.session.start(request, [lifeline = lifeline_, endpoint = *endpoint,
                                      completion](const HttpResult& answer) {
        std::optional<StudioFailure> failure;
        // A missing status code is not equal to 200 either, so it is reported as httpStatus with
        // code 0.
        if (answer.error)
            failure = classify(*answer.error, endpoint.host, endpoint.port);
        else if (answer.statusCode != 200)
            failure = StudioFailure::httpStatus(answer.statusCode.value_or(0), endpoint.host, endpoint.port);
        // The second callable runs without a service, which keeps the completion firing when the
        // lifeline can no longer reach the service.
        lifeline->post(
            [answer, failure, completion](StudioService& service) {
                // Only a transport error ends the link. A bad status fails the upload alone.
                if (answer.error)
                    service.markDisconnected(*failure);
                completion(failure);
            },
            [completion, failure] { completion(failure); });
    });
}

void StudioService::setConnected(bool connected)
{
    assignObservable(*this, isConnected_, connected, &StudioService::isConnectedChanged);
}

void StudioService::setServer(const QString& host, qint64 port)
{
    // Host and port are assigned separately, each with its own change signal.
    assignObservable(*this, serverHost_, host, &StudioService::serverHostChanged);
    assignObservable(*this, serverPort_, port, &StudioService::serverPortChanged);
}

void StudioService::setStatusMessage(const QString& message)
{
    assignObservable(*this, statusMessage_, message, &StudioService::statusMessageChanged);
}

void StudioService::setLatency(qint64 latencyMs)
{
    assignObservable(*this, latencyMs_, latencyMs, &StudioService::latencyMsChanged);
}

void StudioService::setLastFailure(std::optional<StudioFailure> failure)
{
    assignObservable(*this, lastFailure_, std::move(failure), &StudioService::lastFailureChanged);
}

void StudioService::setRemoteServerInfo(std::optional<RemoteServerInfo> info)
{
    assignObservable(*this, remoteServerInfo_, std::move(info), &StudioService::remoteServerInfoChanged);
}
