#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (the "fuzz" preset); ctest then runs
# each for a bounded time as part of the test command.
#
#   scripts/fuzz.sh                      build only
#   scripts/fuzz.sh SECONDS [WORKERS]    build, then run every target for
#                                        SECONDS (WORKERS processes side by side,
#                                        1 by default) and print, per target,
#                                        executions, executions per second (all
#                                        workers, and per CPU second: what one
#                                        core does, even on a shared machine),
#                                        coverage (cov, ft) and crashes
#
# TV_FUZZ_TARGETS="script archive" runs only those. TV_FUZZ_RUNS=10000000 bounds
# each target by executions instead (shared out over the workers; SECONDS, when
# not 0, still ends a run that takes longer). TV_FUZZ_PARALLEL=N runs N targets
# at once (1 by default); keep N x WORKERS within the cores that are free.
# Each target's corpus grows in build/fuzz/tests/fuzz/corpus-NAME (the ctest
# runs use the same one); crash, leak, timeout and out-of-memory inputs are kept
# in build/fuzz/fuzz-runs/NAME/, with each worker's log. The table is also
# written to build/fuzz/fuzz-runs/summary.txt.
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
total_runs=${TV_FUZZ_RUNS:-}
parallel=${TV_FUZZ_PARALLEL:-1}
bin=build/fuzz/tests/fuzz
runs=build/fuzz/fuzz-runs
targets=${TV_FUZZ_TARGETS:-$(for f in tests/fuzz/fuzz_*.cpp; do basename "$f" .cpp | sed 's/^fuzz_//'; done)}
mkdir -p "$runs"

# One target: its workers side by side, then its row of the table in
# $runs/NAME/row.
run_target() {
  local name=$1 corpus=$bin/corpus-$1 out=$runs/$1
  rm -rf "$out"
  mkdir -p "$corpus" "$out"
  local seeds=()
  [ -d "tests/fuzz/corpus/$name" ] && seeds=("tests/fuzz/corpus/$name")
  local limits=(-max_total_time="$seconds")
  if [ -n "$total_runs" ]; then
    limits=(-runs=$(((total_runs + workers - 1) / workers)))
    [ "$seconds" = 0 ] || limits+=(-max_total_time="$seconds")
  fi
  local pids=() w started=$SECONDS
  for w in $(seq "$workers"); do
    # -seed differs per worker, so the workers do not repeat each other.
    # Each worker's CPU seconds (user and system) go to cpu-W: on a shared
    # machine the executions per CPU second are what one core does.
    (
      TIMEFORMAT='%3U %3S'
      time "$bin/fuzz_$name" "${limits[@]}" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
        -seed="$w" -artifact_prefix="$out/" "$corpus" "${seeds[@]}" >"$out/worker-$w.log" 2>&1
    ) 2>"$out/cpu-$w" &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || true; done
  local wall=$((SECONDS - started))
  # Each worker's final figures: the executions and their rates add up, the
  # coverage of the shared corpus is the best any worker reached.
  local execs rate cov ft
  read -r execs rate cov ft < <(awk '
    /stat::number_of_executed_units:/ { e += $2 }
    /stat::average_exec_per_sec:/ { r += $2 }
    / cov: / { for (i = 1; i < NF; i++) {
                 if ($i == "cov:" && $(i + 1) + 0 > c) c = $(i + 1) + 0
                 if ($i == "ft:" && $(i + 1) + 0 > f) f = $(i + 1) + 0 } }
    END { printf "%d %d %d %d\n", e, r, c, f }' "$out"/worker-*.log)
  local cpu per_core
  cpu=$(cat "$out"/cpu-* | awk '{ s += $1 + $2 } END { printf "%.3f", s }')
  per_core=$(awk -v e="$execs" -v c="$cpu" 'BEGIN { printf "%d", (c > 0 ? e / c : 0) }')
  local crashes
  crashes=$(find "$out" -maxdepth 1 \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
  # A worker that died without leaving an input (a sanitizer report of its
  # own start, say) still counts.
  if [ "$crashes" -eq 0 ] && grep -qE '^==[0-9]+==ERROR|^SUMMARY: (Address|Undefined|Leak)Sanitizer' "$out"/worker-*.log; then
    crashes=1
  fi
  printf '%-18s %12s %9s %11s %7s %7s %7s %8s\n' "$name" "$execs" "$rate" "$per_core" "$cov" "$ft" \
    "$crashes" "$wall" >"$out/row"
}

header=$(printf '%-18s %12s %9s %11s %7s %7s %7s %8s' target execs exec/s exec/s/core cov ft crashes seconds)
echo "$header"
done_targets=()
for name in $targets; do
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
  run_target "$name" &
  done_targets+=("$name")
done
wait

failed=0
{
  echo "$header"
  for name in "${done_targets[@]}"; do cat "$runs/$name/row"; done
} >"$runs/summary.txt"
tail -n +2 "$runs/summary.txt"
for name in "${done_targets[@]}"; do
  [ "$(awk '{ print $7 }' "$runs/$name/row")" -eq 0 ] || failed=1
done
echo "(workers per target: $workers; the table is in $runs/summary.txt)"
exit "$failed"
