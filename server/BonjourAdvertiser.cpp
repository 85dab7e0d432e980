#include "BonjourAdvertiser.h"

#include <avahi-client/client.h>
#include <avahi-client/publish.h>
#include <avahi-common/alternative.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/thread-watch.h>

BonjourAdvertiser::BonjourAdvertiser(QString name, quint16 port, Report report)
    : m_name(std::move(name))
    , m_port(port)
    , m_report(std::move(report))
{
}

BonjourAdvertiser::~BonjourAdvertiser()
{
    if (m_poll)
        avahi_threaded_poll_stop(m_poll);
    if (m_client)
        avahi_client_free(m_client); // frees the entry group too
    if (m_poll)
        avahi_threaded_poll_free(m_poll);
}

bool BonjourAdvertiser::start()
{
    m_poll = avahi_threaded_poll_new();
    int error = 0;
    if (m_poll)
        m_client = avahi_client_new(
            avahi_threaded_poll_get(m_poll), AvahiClientFlags(0),
            [](AvahiClient* client, AvahiClientState state, void* self) { onClient(client, state, self); }, this,
            &error);
    if (!m_client) {
        m_report(QStringLiteral("Bonjour: sin avahi-daemon (%1); la app encontrará este servidor con su búsqueda "
                                "en la red local, o por su dirección.")
                     .arg(QString::fromUtf8(avahi_strerror(error))),
                 false);
        return false;
    }
    avahi_threaded_poll_start(m_poll);
    return true;
}

void BonjourAdvertiser::onClient(AvahiClient* client, int state, void* self)
{
    auto* advertiser = static_cast<BonjourAdvertiser*>(self);
    switch (state) {
    case AVAHI_CLIENT_S_RUNNING: advertiser->announce(client); break;
    case AVAHI_CLIENT_S_COLLISION:
    case AVAHI_CLIENT_S_REGISTERING:
        // The host's name is changing: announce again once it is settled.
        if (advertiser->m_group)
            avahi_entry_group_reset(advertiser->m_group);
        break;
    case AVAHI_CLIENT_FAILURE:
        advertiser->m_report(QStringLiteral("Bonjour: avahi-daemon dejó de responder (%1); la app aún encuentra este "
                                            "servidor con su búsqueda en la red local.")
                                 .arg(QString::fromUtf8(avahi_strerror(avahi_client_errno(client)))),
                             false);
        break;
    default: break;
    }
}

void BonjourAdvertiser::onGroup(AvahiEntryGroup* group, int state, void* self)
{
    auto* advertiser = static_cast<BonjourAdvertiser*>(self);
    switch (state) {
    case AVAHI_ENTRY_GROUP_ESTABLISHED:
        advertiser->m_report(
            QStringLiteral("Bonjour: anunciado como «%1» (%2)").arg(advertiser->m_name, QLatin1String(serviceType)),
            true);
        break;
    case AVAHI_ENTRY_GROUP_COLLISION:
        advertiser->rename();
        advertiser->announce(avahi_entry_group_get_client(group));
        break;
    case AVAHI_ENTRY_GROUP_FAILURE:
        advertiser->m_report(
            QStringLiteral("Bonjour: no se pudo anunciar (%1)")
                .arg(QString::fromUtf8(avahi_strerror(avahi_client_errno(avahi_entry_group_get_client(group))))),
            false);
        break;
    default: break;
    }
}

void BonjourAdvertiser::rename()
{
    char* alternative = avahi_alternative_service_name(m_name.toUtf8().constData());
    m_name = QString::fromUtf8(alternative);
    avahi_free(alternative);
}

void BonjourAdvertiser::announce(AvahiClient* client)
{
    if (!m_group)
        m_group = avahi_entry_group_new(
            client, [](AvahiEntryGroup* group, AvahiEntryGroupState state, void* self) { onGroup(group, state, self); },
            this);
    if (!m_group)
        return;
    if (!avahi_entry_group_is_empty(m_group))
        avahi_entry_group_reset(m_group);
    for (int attempt = 0; attempt < 10; ++attempt) {
        int result = avahi_entry_group_add_service(m_group, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, AvahiPublishFlags(0),
                                                   m_name.toUtf8().constData(), serviceType, nullptr, nullptr, m_port,
                                                   "path=/", nullptr);
        if (result == AVAHI_ERR_COLLISION) {
            rename();
            continue;
        }
        if (result >= 0)
            result = avahi_entry_group_commit(m_group);
        if (result < 0)
            m_report(QStringLiteral("Bonjour: no se pudo anunciar (%1)").arg(QString::fromUtf8(avahi_strerror(result))),
                     false);
        return;
    }
}
