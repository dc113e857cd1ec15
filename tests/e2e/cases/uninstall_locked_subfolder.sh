# A file held open in a subfolder of the product while it is uninstalled:
# the warning names it, the rewritten Uninstall.DAT lists it and keeps the
# subfolder, whose removal is still due, and the second uninstallation, with
# the file free, removes the file, the emptied subfolder and the
# installation folder.
# shellcheck source=../uninstall_lib.sh
. "$e2e_here/uninstall_lib.sh"

run_case() {
  local holder=${TV_E2E_BUILD:-}/tests/file/file_test_holder.exe
  if [ ! -f "$holder" ]; then echo "SKIP: tests/file's file_test_holder.exe is not built"; exit 77; fi
  e2e_build uninstall_basic
  local folder='C:\UnLockSub'
  e2e_install /a "/d:$folder"
  local name="E2E Uninstall"
  un_register "$name" "$folder"
  un_place_uninstaller "$folder"
  local unix
  unix=$(e2e_unix "$folder")
  e2e_expect_contains "$folder\\Uninstall.DAT" "~$folder\\sub"

  wine "$holder" "$folder\\sub\\data.txt" "$folder\\ready" >/dev/null 2>&1 &
  local holder_pid=$!
  local i
  for i in $(seq 1 200); do [ -e "$unix/ready" ] && break; sleep 0.1; done
  [ -e "$unix/ready" ] || { e2e_fail "the holder did not start"; return; }
  rm -f "$unix/ready"

  # Yes to the question, OK to the warning.
  UN_NO_WAIT=1 un_run Yes,OK "\"$un_program\" /u:\"$name\""
  touch "$unix/sub/data.txt.release"
  wait "$holder_pid" || true
  rm -f "$unix/sub/data.txt.release"
  wineserver -w >/dev/null 2>&1 || true
  e2e_expect_exit 0
  un_expect_dialog_text "$folder\\sub\\data.txt"
  e2e_expect_absent "$folder\\app.txt"
  e2e_expect_bytes "$folder\\sub\\data.txt" uninstall_basic/files/sub/data.txt
  e2e_expect_line "$folder\\Uninstall.DAT" 1 "^$(e2e_regex "$folder\\sub\\data.txt")\$"
  e2e_expect_contains "$folder\\Uninstall.DAT" "~$folder\\sub"
  e2e_expect_lacks "$folder\\Uninstall.DAT" "$folder\\app.txt"
  un_expect_key "$un_uninstall_key\\$name" InstallLocation
  e2e_expect_present "$un_program"

  un_run - "\"$un_program\" /a /u:\"$name\""
  e2e_expect_exit 0
  e2e_expect_absent "$folder\\sub\\data.txt"
  e2e_expect_absent "$folder\\sub"
  e2e_expect_absent "$folder"
  un_expect_no_key "$un_uninstall_key\\$name"
}
