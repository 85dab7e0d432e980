#!/usr/bin/env bash
# Inside the sandbox: starts the reference studio server on loopback, then
# the app, pointed at it unless the caller names another host. The app is
# VORN_APP_BINARY (the run command's app-only build) or, without it, the full
# build's in build/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

/usr/bin/python3 "$root/tools/studio_server.py" --bind 127.0.0.1 --port 8080 >/dev/null 2>"${XDG_RUNTIME_DIR:-/tmp}/vorn-studio.log" &
studio=$!
trap 'kill "$studio" 2>/dev/null || true' EXIT

args=("$@")
[[ " ${args[*]} " == *" -vornHost "* ]] || args=(-vornHost 127.0.0.1 "${args[@]}")
"${VORN_APP_BINARY:-$root/build/src/vorn-studio}" "${args[@]}"
