#!/usr/bin/env bash
# Runs a command in its own network namespace holding nothing but loopback,
# and its own PID and mount namespaces: no packet can leave the machine, and
# when the command ends or its parent dies, everything it started goes with
# it. The host's system bus and mDNS daemon are hidden too, since a unix
# socket reached by path would let the command make the host's avahi-daemon
# browse the real network on its behalf.
set -euo pipefail

namespaces=(--net --pid --mount --fork --kill-child --mount-proc)
[[ $(id -u) -eq 0 ]] || namespaces=(--map-root-user "${namespaces[@]}")

# A shell stays PID 1 (PID 1 ignores signals it has no handler for).
exec setpriv --pdeathsig KILL \
  unshare "${namespaces[@]}" sh -c '
    for dir in /run/dbus /run/avahi-daemon; do
      [ -d "$dir" ] && mount -t tmpfs none "$dir"
    done
    export DBUS_SYSTEM_BUS_ADDRESS=unix:path=/run/dbus/system_bus_socket
    ip link set lo up && "$@"' loopback-only "$@"
