#!/usr/bin/env bash
# Installs what the tests need, builds everything into build/ and runs the
# whole test suite through CTest. CTest itself runs in a loopback-only network
# namespace of its own: a second guard, under the sandbox every socket-opening
# suite enters by itself. Most suites wait on timers, sockets and child
# processes, so CTest runs two per core. Then each fuzz target runs briefly on
# its seed corpus, as a smoke test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh test
bash scripts/build.sh
(cd build && bash ../scripts/loopback-only.sh ctest --output-on-failure --timeout 300 -j "$((2 * $(nproc)))")
bash scripts/fuzz.sh 10
