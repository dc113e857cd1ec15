# Quiet mode while another installation holds the mutex "Tolvarine GCS": exit
# code 1618 at once, nothing written, text 91 only in the log; the first
# installation goes on to the end.
# shellcheck source=../quiet_lib.sh
. "$e2e_here/quiet_lib.sh"

run_case() {
  e2e_build mutex
  local started released
  started=$(e2e_unix 'C:\MutexStarted.txt')
  released=$(e2e_unix 'C:\MutexRelease.txt')
  (
    code=0
    cd "$e2e_dir/out" && timeout 120 wine "$e2e_setup" /a '/d:C:\First' >/dev/null 2>&1 || code=$?
    echo "$code" > "$e2e_dir/out/first.code"
  ) &
  local first=$!
  local i
  for i in $(seq 1 300); do [ -f "$started" ] && break; sleep 0.1; done
  if [ ! -f "$started" ]; then
    touch "$released"
    e2e_fail "the first installation did not reach its batch"
    return
  fi
  release_first() { touch "$released"; wait "$first" || true; }
  e2e_after_install=release_first
  quiet_install '/q /d:C:\Second /log:C:\second.log'
  e2e_expect_exit 1618
  e2e_expect_absent 'C:\Second'
  quiet_expect_log 'C:\second.log' 1618
  e2e_expect_contains 'C:\second.log' 'Another installation is in progress'
  e2e_expect_contains 'C:\second.log' 'Answer: OK (quiet mode)'
  e2e_expect_contains 'C:\second.log' 'Outcome: another installation is running, exit code 1618'
  [ "$(cat "$e2e_dir/out/first.code" 2>/dev/null)" = 1 ] || e2e_fail "the first installation ended with $(cat "$e2e_dir/out/first.code" 2>/dev/null)"
  e2e_expect_bytes 'C:\First\tool.dat' one_file/files/tool.dat
}
