#!/usr/bin/env bash
# run-fuzzer.sh EXE CORPUS_DIR SEED_DIR SECONDS: a bounded libFuzzer run; a crash,
# leak or sanitizer report fails it.
set -euo pipefail
exe=$1 corpus=$2 seeds=$3 seconds=$4
mkdir -p "$corpus"
dirs=("$corpus")
[ -d "$seeds" ] && dirs+=("$seeds")
exec "$exe" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
  -artifact_prefix="$corpus/../" "${dirs[@]}"
