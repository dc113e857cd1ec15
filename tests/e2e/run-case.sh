#!/usr/bin/env bash
# Runs one end-to-end case: run-case.sh NAME (tests/e2e/cases/NAME.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
. "$here/lib.sh"
# shellcheck disable=SC1090
. "$here/cases/$1.sh"
e2e_begin "$1"
run_case
