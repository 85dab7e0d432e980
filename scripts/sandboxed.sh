#!/usr/bin/env bash
# Runs the app (or any command) where its subnet scan can never reach a real
# network: a loopback-only namespace. Without a display it gets a virtual one
# (Xvfb). Xvfb has no vertical blank to wait for, so Qt Quick's default loop
# would draw as many frames as it can (about 100 a second while something
# moves); there the frames are paced by a 16 ms timer between them instead,
# with animations on the wall clock.
set -euo pipefail
here=$(dirname "$0")

# Without a session's runtime folder, one per user: the app's launches meet
# there (one window per user), so it is not one per launch. A folder of that
# name that is not this user's own is never used.
if [[ -z "${XDG_RUNTIME_DIR:-}" ]]; then
  XDG_RUNTIME_DIR=/tmp/vorn-xdg-$(id -u)
  mkdir -p -m 700 "$XDG_RUNTIME_DIR" 2>/dev/null || true
  if [[ -L $XDG_RUNTIME_DIR || ! -O $XDG_RUNTIME_DIR ]]; then
    XDG_RUNTIME_DIR=$(mktemp -d /tmp/vorn-xdg.XXXXXX)
  fi
  export XDG_RUNTIME_DIR
fi
chmod 700 "$XDG_RUNTIME_DIR"

display=()
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  display=(xvfb-run -a -s "-screen 0 1280x1024x24"
           env QT_QPA_PLATFORM=xcb QSG_RENDER_LOOP=basic QT_QPA_UPDATE_IDLE_TIME=16)
fi

exec bash "$here/loopback-only.sh" "${display[@]}" "$@"
