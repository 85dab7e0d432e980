#!/usr/bin/env bash
# Installs, builds and launches the app in its own network namespace.
# Arguments are passed to the app (for example -vornTab 3, -demo, -vornShot).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
exec bash scripts/sandboxed.sh bash scripts/app-with-studio.sh "$@"
