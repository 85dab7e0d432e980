#!/usr/bin/env bash
# Configures and builds.
#   bash scripts/build.sh       everything (app, tests, benchmarks) into build/
#   bash scripts/build.sh app   only the app and the studio server, with the tests
#                               off, into build-app/ (what `cmake --install` installs)
# The app has a build directory of its own so that it never reconfigures the
# test build with the tests off.
set -euo pipefail
cd "$(dirname "$0")/.."
case $* in
  "") dir=build options=() targets=() ;;
  app) dir=build-app options=(-DVORN_BUILD_TESTING=OFF) targets=(--target VornStudioApp VornStudioServer) ;;
  *) echo "usage: bash scripts/build.sh [app]" >&2; exit 2 ;;
esac
# With ccache installed (the test set-up installs it), what an earlier build on
# this machine compiled comes from its cache, also for a fresh clone elsewhere:
# paths are hashed relative to the clone, and the precompiled headers are
# cacheable.
if command -v ccache >/dev/null; then
  options+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1 \
    CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
fi
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
cmake --build "$dir" "${targets[@]}"
