#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (the "fuzz" preset); ctest then runs
# each for a bounded time as part of the test command.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! ls tests/fuzz/fuzz_*.cpp >/dev/null 2>&1; then
  exit 0
fi
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${TV_JOBS:-$(nproc)}"
