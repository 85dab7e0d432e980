#pragma once

#include "Services/Studio/HostDiscovery.h"
#include "Services/Studio/RemoteServerInfo.h"
#include "Services/Studio/StudioFailure.h"
#include "Services/Studio/StudioProtocol.h"

#include <optional>

// How the probes of one discovery scan ended.
struct ScanTally {
    qint64 probed = 0;
    qint64 refused = 0;
    qint64 timedOut = 0;
    qint64 unavailable = 0;
    qint64 notVorn = 0;
    std::optional<HostDiscovery::Endpoint> winner;
    std::optional<ProbeOutcome> winnerInfo;
    std::optional<QString> firstNonVornHost;
    std::optional<StudioFailure> explicitFailure;

    // Counts the result of probing `host`; the first success is the winner.
    void record(const QString& host, qint64 port, const StudioProtocol::ProbeResult& result);

    // The failure a scan without a winner ends with, first rule that applies.
    StudioFailure failure(bool bonjourFoundService, qint64 port, const QString& subnet) const;
};
