#pragma once

#include "Services/Studio/HostDiscovery.h"

#include <optional>

class KeyValueStore;

// The last studio server the phone was linked to, kept across launches.
namespace SavedServer {

inline constexpr char hostKey[] = "vorn.sync.lastHost";
inline constexpr char portKey[] = "vorn.sync.lastPort";

// The saved endpoint: none when the host is missing or empty; the port when
// it is stored as an integer, else 8080. The host is used as stored.
std::optional<HostDiscovery::Endpoint> read(const KeyValueStore& store);
void write(KeyValueStore& store, const HostDiscovery::Endpoint& endpoint);
void forget(KeyValueStore& store);

} // namespace SavedServer
