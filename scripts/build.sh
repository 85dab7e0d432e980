#!/usr/bin/env bash
# Configures and builds.
#   bash scripts/build.sh       everything (app, tests, benchmarks) into build/
#   bash scripts/build.sh app   only the app, with the tests off, into build-app/
# The app has a build directory of its own so that it never reconfigures the
# test build with the tests off.
set -euo pipefail
cd "$(dirname "$0")/.."
case $* in
  "") dir=build options=() targets=() ;;
  app) dir=build-app options=(-DVORN_BUILD_TESTING=OFF) targets=(--target VornStudioApp) ;;
  *) echo "usage: bash scripts/build.sh [app]" >&2; exit 2 ;;
esac
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
cmake --build "$dir" "${targets[@]}"
