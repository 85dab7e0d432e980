#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/, clang) into build-fuzz/ and runs each
# for the given number of seconds (default 600) on a copy of its seed corpus,
# inside a loopback-only namespace. Inputs that crash or break a
# post-condition are saved as build-fuzz/artifacts/<target>/crash-*; the
# script then fails. Usage: bash scripts/fuzz.sh [seconds-per-target]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
targets=(host_normalize http_response server_answer replay_file settings_file calibration_file)

cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build-fuzz

export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

# Runs one target; its summary line goes to build-fuzz/logs/<target>.result.
fuzz_one() {
  local target=$1 corpus=build-fuzz/corpus/$1 artifacts=build-fuzz/artifacts/$1 log=build-fuzz/logs/$1.log
  mkdir -p "$corpus" "$artifacts" "$(dirname "$log")"
  cp fuzz/corpus/"$target"/* "$corpus"/
  if bash scripts/loopback-only.sh "build-fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 \
       -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" >"$log" 2>&1; then
    local runs rate
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
    echo "fuzz_$target: ${runs:-?} runs in ${seconds} s, ${rate:-?} per second" >"${log%.log}.result"
  else
    echo "fuzz_$target: FAILED, see $log" >"${log%.log}.result"
  fi
}

# One target per core at a time.
rm -f build-fuzz/logs/*.result
for target in "${targets[@]}"; do
  while (($(jobs -rp | wc -l) >= $(nproc))); do wait -n || true; done
  fuzz_one "$target" &
done
wait

failed=0
for target in "${targets[@]}"; do
  result=build-fuzz/logs/$target.result
  cat "$result"
  if grep -q FAILED "$result"; then
    failed=1
    tail -n 40 "build-fuzz/logs/$target.log"
  fi
done
((failed == 0))
