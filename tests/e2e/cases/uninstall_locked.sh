# A file held open while the product is uninstalled stays: the final warning
# names it, the rewritten Uninstall.DAT lists it, and the registration
# remains, so that a second uninstallation, with the file free, finishes.
# shellcheck source=../uninstall_lib.sh
. "$e2e_here/uninstall_lib.sh"

run_case() {
  local holder=${TV_E2E_BUILD:-}/tests/file/file_test_holder.exe
  if [ ! -f "$holder" ]; then echo "SKIP: tests/file's file_test_holder.exe is not built"; exit 77; fi
  e2e_build uninstall_basic
  local folder='C:\UnLock'
  e2e_install /a "/d:$folder"
  local name="E2E Uninstall"
  un_register "$name" "$folder"
  un_place_uninstaller "$folder"
  local unix
  unix=$(e2e_unix "$folder")

  wine "$holder" "$folder\\app.txt" "$folder\\ready" >/dev/null 2>&1 &
  local holder_pid=$!
  local i
  for i in $(seq 1 200); do [ -e "$unix/ready" ] && break; sleep 0.1; done
  [ -e "$unix/ready" ] || { e2e_fail "the holder did not start"; return; }
  rm -f "$unix/ready"

  # Yes to the question, OK to the warning.
  UN_NO_WAIT=1 un_run Yes,OK "\"$un_program\" /u:\"$name\""
  touch "$unix/app.txt.release"
  wait "$holder_pid" || true
  rm -f "$unix/app.txt.release"
  wineserver -w >/dev/null 2>&1 || true
  e2e_expect_exit 0
  un_expect_dialog_text "$folder\\app.txt"
  e2e_expect_bytes "$folder\\app.txt" uninstall_basic/files/app.txt
  e2e_expect_absent "$folder\\sub\\data.txt"
  e2e_expect_absent "$folder\\sub"
  e2e_expect_absent "$folder\\Install.LOG"
  e2e_expect_line "$folder\\Uninstall.DAT" 1 "^$(e2e_regex "$folder\\app.txt")\$"
  e2e_expect_lacks "$folder\\Uninstall.DAT" 'data.txt'
  e2e_expect_contains "$folder\\Uninstall.DAT" '[Strings]'
  un_expect_key "$un_uninstall_key\\$name" InstallLocation
  e2e_expect_present "$un_program"

  un_run - "\"$un_program\" /a /u:\"$name\""
  e2e_expect_exit 0
  e2e_expect_absent "$folder\\app.txt"
  e2e_expect_absent "$folder"
  un_expect_no_key "$un_uninstall_key\\$name"
}
