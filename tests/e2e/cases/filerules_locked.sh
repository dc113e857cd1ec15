# A locked target that existed goes to replacement at the next restart: a
# temporary file with the new bytes and the record's date waits beside it, the
# log holds the block that says so, and nothing reaches the failure summary.
# In automatic mode the engine then restarts Windows, and Wine works through
# (and empties) the restart list at once: the move has then either replaced
# the target (the holder had let go) or left the temporary file waiting (it
# had not). The PendingFileRenameOperations value itself is checked before any
# restart by locked_target.sh and by tests/install's Wine tests.
run_case() {
  local holder=${TV_E2E_BUILD:-}/tests/file/file_test_holder.exe
  if [ ! -f "$holder" ]; then echo "SKIP: tests/file's file_test_holder.exe is not built"; exit 77; fi
  e2e_build filerules_locked
  local folder='C:\Locked'
  local unix
  unix=$(e2e_unix "$folder")
  mkdir -p "$unix"
  printf 'old\r\n' > "$unix/locked.dll"
  touch -d '2020-01-01 00:00:00 UTC' "$unix/locked.dll"
  wine "$holder" "$folder\\locked.dll" "$folder\\ready" >/dev/null 2>&1 &
  local holder_pid=$!
  local i
  for i in $(seq 1 200); do [ -e "$unix/ready" ] && break; sleep 0.1; done
  [ -e "$unix/ready" ] || { e2e_fail "the holder did not start"; return; }
  rm -f "$unix/ready"

  # The holder lets go as soon as setup.exe has ended, before the prefix's
  # server is waited for.
  release_holder() { touch "$unix/locked.dll.release"; }
  e2e_after_install=release_holder
  e2e_install /a "/d:$folder"
  wait "$holder_pid" || true
  rm -f "$unix/locked.dll.release"
  e2e_expect_exit 1

  e2e_expect_bytes "$folder\\free.txt" "filerules_locked/files/free.txt"
  local log="$folder\\Install.LOG"
  e2e_expect_contains "$log" "\"$folder\\locked.dll\" was successfully registered for replacement."
  e2e_expect_contains "$log" "Reboot will be required."
  e2e_expect_lacks "$log" 'FAILURE SUMMARY'
  local temporary
  temporary=$(e2e_lines "$log" | sed -n 's/^Temporary file is "\(.*\)"$/\1/p' | head -1)
  [ -n "$temporary" ] || { e2e_fail "the log names no temporary file"; return; }
  local new=$e2e_here/projects/filerules_locked/files/locked.dll
  if [ -e "$(e2e_unix "$temporary")" ]; then
    cmp -s "$(e2e_unix "$temporary")" "$new" || e2e_fail "the temporary file $temporary lacks the new bytes"
    e2e_expect_date "$temporary" "2030-01-01 00:00:00"
    [ "$(cat "$unix/locked.dll")" = "$(printf 'old\r')" ] || e2e_fail "the locked file changed beside its waiting replacement"
  else
    e2e_expect_bytes "$folder\\locked.dll" "filerules_locked/files/locked.dll"
    e2e_expect_date "$folder\\locked.dll" "2030-01-01 00:00:00"
  fi
}
