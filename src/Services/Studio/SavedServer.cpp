/*
 * Reads, writes and removes the last linked server's host and port under two fixed keys of the
 * key-value store. Only read checks what it finds.
 */
#include "Services/Studio/SavedServer.h"

#include "Platform/KeyValueStore.h"

namespace SavedServer {

std::optional<HostDiscovery::Endpoint> read(const KeyValueStore& store)
{
    const QVariant host = store.value(QLatin1String(hostKey));
    if (host.typeId() != QMetaType::QString || host.toString().isEmpty())
        return std::nullopt;
    const QVariant port = store.value(QLatin1String(portKey));
    // A port stored as text or as a floating-point number falls back to the default port. An
    // integer port is used without a range test.
    const bool isInteger = port.typeId() == QMetaType::Int || port.typeId() == QMetaType::LongLong ||
                           port.typeId() == QMetaType::UInt || port.typeId() == QMetaType::ULongLong;
    return HostDiscovery::Endpoint{host.toString(), isInteger ? port.toLongLong() : HostDiscovery::defaultPort};
}

void write(KeyValueStore& store, const HostDiscovery::Endpoint& endpoint)
{
    store.setValue(QLatin1String(hostKey), endpoint.host);
    store.setValue(QLatin1String(portKey), endpoint.port);
}

void forget(KeyValueStore& store)
{
    store.remove(QLatin1String(hostKey));
    store.remove(QLatin1String(portKey));
}

} // namespace SavedServer
