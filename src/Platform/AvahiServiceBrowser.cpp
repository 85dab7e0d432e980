#include "AvahiServiceBrowser.h"

#include "Scheduler.h"

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-common/error.h>
#include <avahi-common/thread-watch.h>

#include <QtEndian>

struct AvahiServiceBrowser::Entry {
    quint64 id = 0;
    AvahiServiceBrowser* owner = nullptr;
    ::AvahiServiceBrowser* browser = nullptr;
    AvahiServiceResolver* resolver = nullptr;
    Found found;
    SearchFailed searchFailed;
    Resolved resolved;
};

namespace {

using Entry = AvahiServiceBrowser::Entry;

QString text(const char* value)
{
    return QString::fromUtf8(value ? value : "");
}

QString withoutTrailingDot(QString name)
{
    while (name.endsWith(u'.'))
        name.chop(1);
    return name;
}

void browseCallback(::AvahiServiceBrowser* browser, AvahiIfIndex interface, AvahiProtocol, AvahiBrowserEvent event,
                    const char* name, const char* type, const char* domain, AvahiLookupResultFlags, void* userdata)
{
    auto* entry = static_cast<Entry*>(userdata);
    if (event == AVAHI_BROWSER_NEW) {
        const FoundService service{text(name), text(type), text(domain), static_cast<int>(interface)};
        entry->owner->handOver(entry->id, [service](Entry& e) { e.found(service); });
    } else if (event == AVAHI_BROWSER_FAILURE) {
        const QString error = text(avahi_strerror(avahi_client_errno(avahi_service_browser_get_client(browser))));
        entry->owner->handOver(entry->id, [error](Entry& e) { e.searchFailed(error); });
    }
}

void resolveCallback(AvahiServiceResolver*, AvahiIfIndex, AvahiProtocol, AvahiResolverEvent event, const char* name,
                     const char* type, const char*, const char* hostName, const AvahiAddress* address, uint16_t port,
                     AvahiStringList*, AvahiLookupResultFlags, void* userdata)
{
    auto* entry = static_cast<Entry*>(userdata);
    std::optional<ResolvedService> result;
    if (event == AVAHI_RESOLVER_FOUND) {
        ResolvedService service{text(name), text(type), text(hostName), port, {}};
        if (address && address->proto == AVAHI_PROTO_INET)
            service.addresses.append(QHostAddress(qFromBigEndian(address->data.ipv4.address)));
        result = service;
    }
    entry->owner->handOver(entry->id, [result, owner = entry->owner, id = entry->id](Entry&) {
        owner->finishResolve(id, result);
    });
}

void clientCallback(AvahiClient*, AvahiClientState, void*) {}

} // namespace

AvahiServiceBrowser::AvahiServiceBrowser(Scheduler& scheduler)
    : scheduler_(scheduler)
{
}

AvahiServiceBrowser::~AvahiServiceBrowser()
{
    stopAll();
    if (poll_)
        avahi_threaded_poll_stop(poll_);
    if (client_)
        avahi_client_free(client_);
    if (poll_)
        avahi_threaded_poll_free(poll_);
}

bool AvahiServiceBrowser::ensureClient(QString* error)
{
    if (client_)
        return true;
    poll_ = avahi_threaded_poll_new();
    int code = 0;
    client_ = poll_ ? avahi_client_new(avahi_threaded_poll_get(poll_), AvahiClientFlags(0), clientCallback, nullptr, &code)
                    : nullptr;
    if (!client_ || avahi_threaded_poll_start(poll_) < 0) {
        *error = text(avahi_strerror(client_ ? AVAHI_ERR_FAILURE : code));
        if (client_)
            avahi_client_free(client_);
        if (poll_)
            avahi_threaded_poll_free(poll_);
        client_ = nullptr;
        poll_ = nullptr;
        return false;
    }
    return true;
}

void AvahiServiceBrowser::handOver(quint64 id, std::function<void(Entry&)> job)
{
    scheduler_.post(&context_, [this, id, job = std::move(job)] {
        const auto it = entries_.find(id);
        if (it != entries_.end())
            job(*it->second);
    });
}

void AvahiServiceBrowser::browse(const QString& type, const QString& domain, Found found, SearchFailed searchFailed)
{
    QString error;
    if (!ensureClient(&error)) {
        scheduler_.post(&context_, [searchFailed, error] { searchFailed(error); });
        return;
    }
    auto entry = std::make_unique<Entry>();
    entry->id = nextId_++;
    entry->owner = this;
    entry->found = std::move(found);
    entry->searchFailed = std::move(searchFailed);
    avahi_threaded_poll_lock(poll_);
    entry->browser = avahi_service_browser_new(client_, AVAHI_IF_UNSPEC, AVAHI_PROTO_INET,
                                               withoutTrailingDot(type).toUtf8().constData(),
                                               withoutTrailingDot(domain).toUtf8().constData(),
                                               AvahiLookupFlags(0), browseCallback, entry.get());
    if (!entry->browser)
        error = text(avahi_strerror(avahi_client_errno(client_)));
    avahi_threaded_poll_unlock(poll_);
    if (!entry->browser) {
        scheduler_.post(&context_, [failed = entry->searchFailed, error] { failed(error); });
        return;
    }
    entries_.emplace(entry->id, std::move(entry));
}

void AvahiServiceBrowser::resolve(const FoundService& service, double timeoutSeconds, Resolved resolved)
{
    if (!client_) {
        scheduler_.post(&context_, [resolved] { resolved(std::nullopt); });
        return;
    }
    auto entry = std::make_unique<Entry>();
    const quint64 id = nextId_++;
    entry->id = id;
    entry->owner = this;
    entry->resolved = std::move(resolved);
    avahi_threaded_poll_lock(poll_);
    entry->resolver = avahi_service_resolver_new(
        client_, service.interfaceIndex, AVAHI_PROTO_INET, service.name.toUtf8().constData(),
        service.type.toUtf8().constData(), service.domain.toUtf8().constData(), AVAHI_PROTO_INET,
        AvahiLookupFlags(0), resolveCallback, entry.get());
    avahi_threaded_poll_unlock(poll_);
    if (!entry->resolver) {
        scheduler_.post(&context_, [done = entry->resolved] { done(std::nullopt); });
        return;
    }
    entries_.emplace(id, std::move(entry));
    scheduler_.callAfter(timeoutSeconds, &context_, [this, id] { finishResolve(id, std::nullopt); });
}

void AvahiServiceBrowser::finishResolve(quint64 id, const std::optional<ResolvedService>& result)
{
    const auto it = entries_.find(id);
    if (it == entries_.end())
        return; // already finished, or stopped
    const std::unique_ptr<Entry> entry = std::move(it->second);
    entries_.erase(it);
    avahi_threaded_poll_lock(poll_);
    avahi_service_resolver_free(entry->resolver);
    avahi_threaded_poll_unlock(poll_);
    entry->resolved(result);
}

void AvahiServiceBrowser::stopAll()
{
    if (entries_.empty())
        return;
    avahi_threaded_poll_lock(poll_);
    for (auto& [id, entry] : entries_) {
        if (entry->browser)
            avahi_service_browser_free(entry->browser);
        if (entry->resolver)
            avahi_service_resolver_free(entry->resolver);
    }
    avahi_threaded_poll_unlock(poll_);
    entries_.clear();
}
