#!/usr/bin/env bash
# The try-out: installs what the app needs, builds only the app (build-app/)
# and launches it in its own loopback-only network namespace, beside the
# reference studio server. Arguments are passed to the app (for example
# -vornTab 3, -demo, -vornShot).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh app
bash scripts/build.sh app
echo "VORN Studio: sandboxed try-out (loopback-only network, reference studio server on 127.0.0.1:8080). To use it on your network, install it: see README.md."
VORN_APP_BINARY="$PWD/build-app/src/vorn-studio" \
  exec bash scripts/sandboxed.sh bash scripts/app-with-studio.sh "$@"
