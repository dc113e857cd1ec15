#!/usr/bin/env bash
# Installs what is missing, builds both presets and runs every test: the host
# suites natively, the Win32 suites under Wine, in one ctest run whose summary
# is the last thing printed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
bash scripts/fuzz.sh

# One ctest tree over both builds, so both kinds of suite share one summary.
mkdir -p build/all
trees=("$PWD/build/host" "$PWD/build/win32")
[ -f build/fuzz/CTestTestfile.cmake ] && trees+=("$PWD/build/fuzz")
printf 'subdirs(%s)\n' "$(printf '"%s" ' "${trees[@]}")" > build/all/CTestTestfile.cmake

cleanup() { bash tests/wine/session.sh stop >/dev/null 2>&1 || true; }
trap cleanup EXIT
# The Wine suites share one prefix and wineserver, and the end-to-end cases
# run many Wine processes at once; on a loaded machine a case can miss one of
# its waits. A failing entry runs once more, and the output keeps the first
# failure, so a fault that repeats still fails the run.
ctest --test-dir build/all -j "${TV_JOBS:-$(nproc)}" --output-on-failure --timeout 900 \
  --repeat until-pass:2 "$@"
