#!/usr/bin/env bash
# Shows that the exit code of a Win32 test under Wine reaches ctest: runs the
# deliberately failing probe through the same emulator as the suites and
# expects ctest to fail. Usage: tests/wine/prove-exit-code.sh [win32 build dir]
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${1:-$here/../../build/win32}
cmake --build "$build" --target wine_exit_probe >/dev/null || exit 2
probe=$(find "$build" -name wine_exit_probe.exe | head -n 1)
dir=$(mktemp -d)
trap 'rm -rf "$dir"; "$here/session.sh" stop >/dev/null 2>&1' EXIT
cat > "$dir/CTestTestfile.cmake" <<CTEST
add_test(wine.exit_probe "$here/run-in-wine.sh" "$probe")
CTEST
"$here/session.sh" start >/dev/null
if ctest --test-dir "$dir" --output-on-failure >"$dir/out.txt" 2>&1; then
  cat "$dir/out.txt"
  echo "prove-exit-code: FAILED - ctest passed although the Win32 test failed" >&2
  exit 1
fi
grep -E 'tests failed|FailsOnPurpose' "$dir/out.txt"
echo "prove-exit-code: ok - the failing Win32 test made ctest fail"
