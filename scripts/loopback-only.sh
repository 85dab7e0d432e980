#!/usr/bin/env bash
# Runs a command in its own network namespace holding nothing but loopback,
# and its own PID namespace: no packet can leave the machine, and when the
# command ends or its parent dies, everything it started goes with it.
set -euo pipefail

namespaces=(--net --pid --fork --kill-child --mount-proc)
[[ $(id -u) -eq 0 ]] || namespaces=(--map-root-user "${namespaces[@]}")

# A shell stays PID 1 (PID 1 ignores signals it has no handler for).
exec setpriv --pdeathsig KILL \
  unshare "${namespaces[@]}" sh -c 'ip link set lo up && "$@"' loopback-only "$@"
