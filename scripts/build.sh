#!/usr/bin/env bash
# Configures and builds both presets (host with sanitizers, win32 with mingw-w64).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${TV_JOBS:-$(nproc)}
for preset in host win32; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done
