#!/usr/bin/env bash
# Runs the app (or any command) where its subnet sweep can never reach a real
# network: a loopback-only namespace. Without a display it gets a virtual one
# (Xvfb).
set -euo pipefail
here=$(dirname "$0")

if [[ -z "${XDG_RUNTIME_DIR:-}" ]]; then
  XDG_RUNTIME_DIR=$(mktemp -d /tmp/vorn-xdg.XXXXXX)
  export XDG_RUNTIME_DIR
fi
chmod 700 "$XDG_RUNTIME_DIR"

display=()
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  display=(xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb)
fi

exec bash "$here/loopback-only.sh" "${display[@]}" "$@"
