# The mutex "Tolvarine GCS": while one installation runs, a second one shows
# text 91 and ends with exit code 1 without writing anything; the first one
# goes on to the end.
run_case() {
  local driver=${TV_E2E_BUILD:-}/tools/uidriver/uidriver.exe
  e2e_need_display_and "$driver"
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
  timeout 90 wine "$driver" --exe setup.exe --press OK --timeout 60 >"$e2e_dir/out/driver.txt" 2>&1 &
  local driver_job=$!
  release_first() { touch "$released"; wait "$first" || true; }
  e2e_after_install=release_first
  e2e_install /a '/d:C:\Second'
  e2e_expect_exit 1
  wait "$driver_job" || true
  tr -d '\r' < "$e2e_dir/out/driver.txt" | grep -q '^text: Another installation is in progress' \
    || e2e_fail "no text 91 box: $(cat "$e2e_dir/out/driver.txt")"
  e2e_expect_absent 'C:\Second'
  [ "$(cat "$e2e_dir/out/first.code" 2>/dev/null)" = 1 ] || e2e_fail "the first installation ended with $(cat "$e2e_dir/out/first.code" 2>/dev/null)"
  e2e_expect_bytes 'C:\First\tool.dat' one_file/files/tool.dat
}
