#pragma once

#include <QList>
#include <QNetworkAddressEntry>
#include <QNetworkInterface>
#include <QString>

// One network interface of this machine: what Qt knows about it, and the
// kernel's facts for what Qt reports alike (to Qt, bridges, veth pairs, taps
// and a Wi-Fi without wireless extensions are all Ethernet).
struct NetworkInterfaceFacts {
    QString name;
    QNetworkInterface::InterfaceType type = QNetworkInterface::Unknown;
    QNetworkInterface::InterfaceFlags flags;
    QList<QNetworkAddressEntry> addresses;
    bool carriesDefaultRoute = false; // the IPv4 default route leaves through it
    bool isBridge = false;            // /sys/class/net/<name>/bridge exists
    bool isWireless = false;          // /sys/class/net/<name>/wireless or phy80211 exists
};

// Every interface, up or down, with its facts; empty when none can be read.
// The kernel's tables are those of the caller's network namespace (its
// /sys/class/net, as mounted, for the bridge and wireless facts).
QList<NetworkInterfaceFacts> readNetworkInterfaces();
