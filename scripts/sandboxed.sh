#!/usr/bin/env bash
# Runs a command inside a private network namespace with loopback only, so that
# the app's subnet sweep can never reach a real network. Without a display the
# command gets a virtual one (Xvfb).
#
# The command also gets its own PID namespace (under a shell as PID 1, since
# PID 1 ignores signals it has no handler for): when the sandbox ends, or its
# parent dies, every process inside it (Xvfb included) goes with it.
set -euo pipefail

if [[ -z "${XDG_RUNTIME_DIR:-}" ]]; then
  XDG_RUNTIME_DIR=$(mktemp -d /tmp/vorn-xdg.XXXXXX)
  export XDG_RUNTIME_DIR
fi
chmod 700 "$XDG_RUNTIME_DIR"

display=()
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  display=(xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb)
fi

namespaces=(--net --pid --fork --kill-child --mount-proc)
[[ $(id -u) -eq 0 ]] || namespaces=(--map-root-user "${namespaces[@]}")

exec setpriv --pdeathsig KILL \
  unshare "${namespaces[@]}" sh -c 'ip link set lo up && "$@"' sandboxed "${display[@]}" "$@"
