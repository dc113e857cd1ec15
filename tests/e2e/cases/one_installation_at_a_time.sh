# The mutex "Tolvarine GCS": while one installation runs, a second one shows
# text 91 and ends with exit code 1 without writing anything; the first one
# goes on to the end.
run_case() {
  local driver=${TV_E2E_BUILD:-}/tools/uidriver/uidriver.exe
  e2e_need_display_and "$driver"
  e2e_hold_mutex || return
  timeout 90 wine "$driver" --exe setup.exe --press OK --timeout 60 >"$e2e_dir/out/driver.txt" 2>&1 &
  local driver_job=$!
  e2e_install /a '/d:C:\Second'
  e2e_expect_exit 1
  wait "$driver_job" || true
  tr -d '\r' < "$e2e_dir/out/driver.txt" | e2e_match -s '^text: Another installation is in progress' \
    || e2e_fail "no text 91 box: $(cat "$e2e_dir/out/driver.txt")"
  e2e_expect_absent 'C:\Second'
  e2e_expect_mutex_holder_done
}
