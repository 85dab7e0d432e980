#!/usr/bin/env bash
# Builds a private test LAN of network namespaces, runs a command on its
# "phone" host, and tears everything down afterwards, also on failure.
#
#   phone   en0 10.77.0.1/24   the program under test; avahi-daemon
#   studio  en0 10.77.0.10/24  where tests start the reference server; avahi-daemon
#   hole    en0 10.77.0.11/24  drops every packet: connects time out
#   refuser en0 10.77.0.12/24  no listener: connects are refused
#
# All hosts hang off one bridge in a namespace of its own; no namespace has a
# route anywhere else, and the interface names do not exist outside, so
# nothing can leak to a real network. The command sees:
#   VORN_TEST_LAN=<prefix>                 namespace names are <prefix>-<host>
#   DBUS_SYSTEM_BUS_ADDRESS                the phone's private bus (Avahi)
#   VORN_LAN_STUDIO_BUS                    the studio's private bus
#   VORN_LAN_RESTART_MDNS                  restarts a host's avahi-daemon
set -euo pipefail

# LANs of earlier runs that were killed before they could clean up.
for stale in $(ip netns list | grep -o '^vl[0-9]*-[a-z]*'); do
  pid=${stale%%-*}
  pid=${pid#vl}
  if ! kill -0 "$pid" 2>/dev/null; then
    for p in $(ip netns pids "$stale" 2>/dev/null); do kill -9 "$p" 2>/dev/null || true; done
    ip netns del "$stale" 2>/dev/null || true
  fi
done

prefix="vl$$"
dir=$(mktemp -d /tmp/vorn-lan.XXXXXX)

# Every process left in a namespace (daemons, servers) dies with the LAN.
cleanup() {
  for host in phone studio hole refuser lan; do
    for pid in $(ip netns pids "$prefix-$host" 2>/dev/null); do kill -9 "$pid" 2>/dev/null || true; done
    ip netns del "$prefix-$host" 2>/dev/null || true
  done
  rm -rf "$dir"
}
trap cleanup EXIT INT TERM

ns() { ip netns exec "$prefix-$1" "${@:2}"; }

ip netns add "$prefix-lan"
ns lan ip link add br0 type bridge
ns lan ip link set br0 up

add_host() { # name address
  ip netns add "$prefix-$1"
  ip netns exec "$prefix-$1" sysctl -qw net.ipv6.conf.all.disable_ipv6=1 net.ipv6.conf.default.disable_ipv6=1
  ip link add en0 netns "$prefix-$1" type veth peer name "p-$1" netns "$prefix-lan"
  ns lan ip link set "p-$1" master br0 up
  ns "$1" ip link set lo up
  ns "$1" ip addr add "$2/24" brd + dev en0
  ns "$1" ip link set en0 up
}
add_host phone 10.77.0.1
add_host studio 10.77.0.10
add_host hole 10.77.0.11
add_host refuser 10.77.0.12
ns hole nft -f - <<'NFT'
table inet blackhole {
  chain input { type filter hook input priority 0; policy drop; }
}
NFT

start_mdns() { # host
  start_bus "$1" && start_avahi "$1"
}

start_bus() { # host
  local host=$1 home="$dir/$1"
  mkdir -p "$home"
  cat >"$home/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$home/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
CONF
  ns "$host" dbus-daemon --config-file="$home/bus.conf" --nofork --nopidfile 2>/dev/null &
  for _ in $(seq 50); do [[ -S "$home/bus" ]] && break; sleep 0.1; done
}

start_avahi() { # host
  local host=$1 home="$dir/$1"
  cat >"$home/avahi.conf" <<CONF
[server]
host-name=$host
use-ipv4=yes
use-ipv6=no
allow-interfaces=en0
enable-dbus=yes
[wide-area]
enable-wide-area=no
[publish]
publish-aaaa-on-ipv4=no
publish-hinfo=no
publish-workstation=no
CONF
  # /run/avahi-daemon is the daemon's fixed pid path: give it a private one.
  ns "$host" env DBUS_SYSTEM_BUS_ADDRESS="unix:path=$home/bus" sh -c \
    'mount -t tmpfs none /run/avahi-daemon 2>/dev/null || { mkdir -p /run/avahi-daemon && mount -t tmpfs none /run/avahi-daemon; }
     exec avahi-daemon -f "$1" --no-chroot --no-drop-root --no-rlimits' avahi "$home/avahi.conf" \
    >"$home/avahi.log" 2>&1 &
  for _ in $(seq 100); do grep -q "Server startup complete" "$home/avahi.log" && return 0; sleep 0.1; done
  echo "test-lan: avahi-daemon on $host did not start" >&2
  cat "$home/avahi.log" >&2
  return 1
}
start_mdns phone
start_mdns studio

# Lets a test restart a host's avahi-daemon, as after a crash or an update:
#   $VORN_LAN_RESTART_MDNS phone
restart_mdns="$dir/restart-mdns.sh"
{
  echo 'set -euo pipefail'
  printf 'prefix=%q dir=%q\n' "$prefix" "$dir"
  declare -f ns start_avahi
  cat <<'RESTART'
host=$1
for pid in $(ip netns pids "$prefix-$host"); do
  [[ $(cat "/proc/$pid/comm" 2>/dev/null) == avahi-daemon ]] || continue
  kill "$pid"
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
done
start_avahi "$host"
RESTART
} >"$restart_mdns"
export VORN_LAN_RESTART_MDNS="bash $restart_mdns"

export VORN_TEST_LAN="$prefix"
export VORN_LAN_STUDIO_BUS="unix:path=$dir/studio/bus"
ns phone env DBUS_SYSTEM_BUS_ADDRESS="unix:path=$dir/phone/bus" "$@"
