#!/usr/bin/env bash
# Runs one Windows program under the test run's Wine session and hands its exit
# code back unchanged, so a failing Win32 test fails its ctest entry.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=${TV_WINE_ROOT:-$(cd "$here/../.." && pwd)/build/wine}
state=$root/session.env
if [ ! -f "$state" ]; then
  "$here/session.sh" start >&2 || exit 125
fi
# shellcheck disable=SC1090
. "$state"
wine "$@"
