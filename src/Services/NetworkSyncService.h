#pragma once

#include <QObject>
#include <QString>

// The one link to the studio server. Only the link state the shell reads
// exists so far; probing and discovery are not wired in yet, so the link
// stays down and no search ever runs.
class NetworkSyncService : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isConnected READ isConnected NOTIFY isConnectedChanged)
    Q_PROPERTY(bool isSearching READ isSearching NOTIFY isSearchingChanged)

public:
    explicit NetworkSyncService(QObject* parent = nullptr);

    bool isConnected() const { return false; }
    bool isSearching() const { return false; }

    // Returns whether an attempt was started.
    bool connect(const QString& to, int port);
    void autoDiscoverMacStudio();

signals:
    void isConnectedChanged();
    void isSearchingChanged();
};
