#pragma once

#include <QString>
#include <QStringView>

// Linux's IPv4 routing table as /proc/net/route prints it.
namespace RouteTable {

// The interface the IPv4 default route leaves through; empty when there is
// none. Only routes that are up, to 0.0.0.0 with mask 0.0.0.0, count: the two
// halves a VPN may add (0.0.0.0/1 and 128.0.0.0/1) do not. With several, the
// lowest metric wins, then the first listed.
QString defaultRouteInterface(QStringView table);

} // namespace RouteTable
