#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (the "fuzz" preset); ctest then runs
# each for a bounded time as part of the test command.
#
#   scripts/fuzz.sh                      build only
#   scripts/fuzz.sh SECONDS [WORKERS]    build, then run every target for
#                                        SECONDS (WORKERS processes side by side,
#                                        1 by default) and print, per target,
#                                        executions, executions per second,
#                                        coverage and crashes
#
# TV_FUZZ_TARGETS="script archive" runs only those. Each target's corpus grows in
# build/fuzz/tests/fuzz/corpus-NAME (the ctest runs use the same one); crash
# inputs are kept in build/fuzz/fuzz-runs/NAME/.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! ls tests/fuzz/fuzz_*.cpp >/dev/null 2>&1; then
  exit 0
fi
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${TV_JOBS:-$(nproc)}"

seconds=${1:-}
[ -n "$seconds" ] || exit 0
workers=${2:-1}
bin=build/fuzz/tests/fuzz
runs=build/fuzz/fuzz-runs
targets=${TV_FUZZ_TARGETS:-$(for f in tests/fuzz/fuzz_*.cpp; do basename "$f" .cpp | sed 's/^fuzz_//'; done)}

printf '%-18s %12s %10s %8s %8s\n' target execs exec/s cov crashes
failed=0
for name in $targets; do
  corpus=$bin/corpus-$name
  out=$runs/$name
  rm -rf "$out"
  mkdir -p "$corpus" "$out"
  seeds=()
  [ -d "tests/fuzz/corpus/$name" ] && seeds=("tests/fuzz/corpus/$name")
  pids=()
  for w in $(seq "$workers"); do
    # -seed differs per worker, so the workers do not repeat each other.
    "$bin/fuzz_$name" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
      -seed="$w" -artifact_prefix="$out/" "$corpus" "${seeds[@]}" >"$out/worker-$w.log" 2>&1 &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || true; done
  # Each worker's final figures; the executions and their rates add up, the
  # coverage of the corpus is the best any worker reached.
  read -r execs rate cov < <(awk '
    /stat::number_of_executed_units:/ { e += $2 }
    /stat::average_exec_per_sec:/ { r += $2 }
    / cov: / { for (i = 1; i < NF; i++) if ($i == "cov:" && $(i + 1) + 0 > c) c = $(i + 1) + 0 }
    END { printf "%d %d %d\n", e, r, c }' "$out"/worker-*.log)
  crashes=$(find "$out" -maxdepth 1 \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
  printf '%-18s %12s %10s %8s %8s\n' "$name" "$execs" "$rate" "$cov" "$crashes"
  [ "$crashes" -eq 0 ] || failed=1
done
exit "$failed"
