# Quiet mode over a damaged archive: the corruption report is never shown,
# the run ends with 1620 and the log names the code that tolvarine verify
# finds for the same damage.
# shellcheck source=../quiet_lib.sh
. "$e2e_here/quiet_lib.sh"

run_case() {
  e2e_build one_file
  # The archive is the payload's last part, before the zeros that pad the
  # section: going back from its last byte, the first changed byte that
  # tolvarine verify finds lies in it.
  local last at byte code=
  last=$(python3 -c 'import sys; b = open(sys.argv[1], "rb").read().rstrip(b"\0"); print(len(b) - 1)' "$e2e_setup")
  cp "$e2e_setup" "$e2e_dir/out/intact.exe"
  for at in $(seq "$last" -5 $((last - 400))); do
    cp "$e2e_dir/out/intact.exe" "$e2e_setup"
    byte=$(od -An -tu1 -j "$at" -N1 "$e2e_setup" | tr -d ' ')
    printf "$(printf '\\%03o' $(( byte ^ 0x5A )))" | dd of="$e2e_setup" bs=1 seek="$at" conv=notrunc status=none
    code=$("$TV_TOLVARINE" verify "$e2e_setup" 2>&1 | sed -n 's/.*error code \([0-9]*\).*/\1/p' | head -1 || true)
    [ -n "$code" ] && break
  done
  [ -n "$code" ] || { e2e_fail "tolvarine verify finds no damage"; return; }
  quiet_install '/q /log:C:\corrupt.log'
  e2e_expect_exit 1620
  e2e_expect_absent 'C:\Program Files (x86)\One File\tool.dat'
  quiet_expect_log 'C:\corrupt.log' 1620
  e2e_expect_contains 'C:\corrupt.log' "Corruption report: error code $code"
  e2e_expect_contains 'C:\corrupt.log' 'Answer: OK (quiet mode)'
  e2e_expect_contains 'C:\corrupt.log' 'Outcome: the installer is damaged or unreadable, exit code 1620'
}
