#pragma once

#include "Platform/NetworkInterfaces.h"
#include "Services/Studio/HostDiscovery.h"

// Which of this machine's interfaces discovery scans, and in what order.
namespace HostDiscovery {

// The IPv4 addresses whose subnets discovery scans, in scan order: first
// those of the interface the default route leaves through, then of Wi-Fi, of
// wired Ethernet, and of any other interface that is not virtual; by name,
// then by address as text, within each. Only broadcast interfaces that are up
// and running count. Never scanned: loopback, point-to-point links, VPNs and
// tunnels, container and virtual-machine networks, and bridges unless one
// carries the default route (then it is the machine's own uplink). Loopback,
// link-local and IPv6 addresses are left out; an address without a netmask
// counts as a /24.
QList<InterfaceAddress> scanInterfaces(const QList<NetworkInterfaceFacts>& interfaces);

// scanInterfaces() of this machine's own interfaces.
QList<InterfaceAddress> localScanInterfaces();

} // namespace HostDiscovery
