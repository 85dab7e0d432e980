#!/usr/bin/env bash
# Installs, builds and runs the whole test suite through CTest. CTest itself
# runs in a loopback-only network namespace of its own: a second guard, under
# the sandbox every socket-opening suite enters by itself. Then each fuzz
# target runs briefly on its seed corpus, as a smoke test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
(cd build && bash ../scripts/loopback-only.sh ctest --output-on-failure --timeout 300 -j "$(nproc)")
bash scripts/fuzz.sh 10
