#pragma once

#include <QString>

#include <functional>

struct AvahiClient;
struct AvahiEntryGroup;
struct AvahiThreadedPoll;

// Announces the studio server as "_vorn._tcp" through the system's
// avahi-daemon, renaming itself when another service holds the name.
// Reports what happens in one Spanish line each, on avahi's own thread.
class BonjourAdvertiser {
public:
    using Report = std::function<void(const QString& line, bool advertising)>;

    BonjourAdvertiser(QString name, quint16 port, Report report);
    ~BonjourAdvertiser(); // withdraws the announcement
    BonjourAdvertiser(const BonjourAdvertiser&) = delete;
    BonjourAdvertiser& operator=(const BonjourAdvertiser&) = delete;

    // False, after reporting why, when there is no daemon to announce through.
    bool start();

    static constexpr char serviceType[] = "_vorn._tcp";

private:
    static void onClient(AvahiClient* client, int state, void* self);
    static void onGroup(AvahiEntryGroup* group, int state, void* self);
    void announce(AvahiClient* client);
    void rename();

    QString m_name;
    const quint16 m_port;
    const Report m_report;
    AvahiThreadedPoll* m_poll = nullptr;
    AvahiClient* m_client = nullptr;
    AvahiEntryGroup* m_group = nullptr;
};
