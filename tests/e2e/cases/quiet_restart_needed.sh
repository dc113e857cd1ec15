# Quiet mode over a target another process holds open: the file is registered
# for replacement at the next restart and the run ends with 3010, without the
# restart question and without restarting Windows (under Wine a restart would
# carry out the pending renames at once; the held file staying as it was shows
# that none happened).
# shellcheck source=../quiet_lib.sh
. "$e2e_here/quiet_lib.sh"

run_case() {
  local holder=${TV_E2E_BUILD:-}/tests/file/file_test_holder.exe
  e2e_need_display_and "$holder"
  e2e_build locked
  local folder='C:\Locked' unix
  unix=$(e2e_unix "$folder")
  mkdir -p "$unix"
  printf 'held\r\n' > "$unix/busy.txt"
  (timeout 120 wine "$holder" "$folder\\busy.txt" "$folder\\ready" >/dev/null 2>&1 &)
  local i
  for i in $(seq 1 300); do [ -f "$unix/ready" ] && break; sleep 0.1; done
  [ -f "$unix/ready" ] || { e2e_fail "the holder did not take the file"; return; }
  release_holder() { touch "$unix/busy.txt.release"; }
  e2e_after_install=release_holder
  quiet_install "/q /d:$folder /log:C:\\held.log"
  e2e_expect_exit 3010
  [ "$(cat "$unix/busy.txt")" = "$(printf 'held\r')" ] || e2e_fail "the held file was changed"
  quiet_expect_log 'C:\held.log' 3010
  e2e_expect_contains 'C:\held.log' "File replaced at restart: $folder\\busy.txt"
  e2e_expect_contains 'C:\held.log' 'Outcome: completed, a restart is needed to finish, exit code 3010'
  e2e_expect_lacks 'C:\held.log' 'Message box'
  e2e_expect_contains "$folder\\Install.LOG" 'Reboot will be required.'
}
