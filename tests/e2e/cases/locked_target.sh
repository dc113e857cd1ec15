# A target held open by a second process: after three attempts the file is
# registered for replacement at the next restart, with its log block and the
# system's PendingFileRenameOperations value.
run_case() {
  local holder=${TV_E2E_BUILD:-}/tests/file/file_test_holder.exe
  local driver=${TV_E2E_BUILD:-}/tools/uidriver/uidriver.exe
  e2e_need_display_and "$holder" "$driver"
  e2e_build locked
  local folder='C:\Locked'
  local unix
  unix=$(e2e_unix "$folder")
  mkdir -p "$unix"
  printf 'held\r\n' > "$unix/busy.txt"
  (timeout 120 wine "$holder" "$folder\\busy.txt" "$folder\\ready" >/dev/null 2>&1 &)
  local i
  for i in $(seq 1 300); do [ -f "$unix/ready" ] && break; sleep 0.1; done
  [ -f "$unix/ready" ] || { e2e_fail "the holder did not take the file"; return; }
  # The restart question (text 37) is answered No.
  timeout 150 wine "$driver" --exe setup.exe --press No --timeout 120 >"$e2e_dir/out/driver.txt" 2>&1 &
  local driver_job=$!
  release_holder() { touch "$unix/busy.txt.release"; }
  e2e_after_install=release_holder
  e2e_install /a "/d:$folder"
  e2e_expect_exit 1
  wait "$driver_job" || true
  tr -d '\r' < "$e2e_dir/out/driver.txt" | e2e_match -s '^text: Windows must be restarted' \
    || e2e_fail "no restart question: $(cat "$e2e_dir/out/driver.txt")"
  [ "$(cat "$unix/busy.txt")" = "$(printf 'held\r')" ] || e2e_fail "the held file was changed"
  local log="$folder\\Install.LOG"
  e2e_expect_contains "$log" "\"$folder\\busy.txt\" was successfully registered for replacement."
  e2e_expect_contains "$log" 'Reboot will be required.'
  grep -A3 -i 'PendingFileRenameOperations' "$WINEPREFIX/system.reg" | tr -d '\\\n,' | e2e_match -si 'busy' \
    || e2e_fail "PendingFileRenameOperations does not name busy.txt"
}
