/*
 * Accumulates the results of one discovery scan and, when no probe succeeded, picks the single
 * failure to report. It checks the rules in a fixed order.
 */
#include "Services/Studio/ScanTally.h"

void ScanTally::record(const QString& host, qint64 port, const StudioProtocol::ProbeResult& result)
{
    // Successes are counted too, so probed covers every recorded result. Only the first success
    // becomes the winner.
    ++probed;
    if (const auto* outcome = std::get_if<ProbeOutcome>(&result)) {
        if (!winner) {
            winner = HostDiscovery::Endpoint{host, port};
            winnerInfo = *outcome;
        }
        return;
    }
    const StudioFailure& failure = std::get<StudioFailure>(result);
    if (failure.is<StudioFailure::ConnectionRefused>()) {
        ++refused;
    } else if (failure.is<StudioFailure::Timeout>()) {
        ++timedOut;
    } else if (failure.is<StudioFailure::NotVornStudio>()) {
        ++notVorn;
        if (!firstNonVornHost)
            firstNonVornHost = host;
    } else if (failure.is<StudioFailure::NetworkUnavailable>()) {
        ++unavailable;
    } else {
        // Any other failure, such as an HTTP status or a transport error, replaces the one stored
        // before it, so the last such failure is kept.
        explicitFailure = failure;
    }
}

StudioFailure ScanTally::failure(bool bonjourFoundService, qint64 port, const QString& subnet) const
{
    if (HostDiscovery::suggestsLocalNetworkPermissionDenial(bonjourFoundService, refused, timedOut, unavailable,
                                                            probed))
        return StudioFailure::localNetworkPermissionDenied();
    // The probed > 0 test keeps an empty scan from reading as an unavailable network. An empty
    // scan falls through to the not-found report instead.
    if (probed > 0 && probed == unavailable)
        return StudioFailure::networkUnavailable();
    if (firstNonVornHost)
        return StudioFailure::notVornStudio(*firstNonVornHost, port);
    if (explicitFailure)
        return *explicitFailure;
    return StudioFailure::notFoundOnNetwork(subnet, probed, refused, timedOut);
}
