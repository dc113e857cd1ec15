# A malformed firewall line is corruption error 90: the report is shown (and
# answered through the UI driver), the engine ends with exit code 1, and the
# product is not registered.
run_case() {
  local driver=${TV_E2E_BUILD:-}/tools/uidriver/uidriver.exe
  e2e_need_display_and "$driver"
  # The builder refuses this line; --unchecked lets it through so that the
  # engine's own refusal is what is tested.
  e2e_build registration_bad_firewall --unchecked
  local folder='C:\BadFirewall'
  timeout 150 wine "$driver" --exe setup.exe --press OK --timeout 120 >"$e2e_dir/out/driver.txt" 2>&1 &
  local driver_job=$!
  e2e_install /a "/d:$folder"
  e2e_expect_exit 1
  wait "$driver_job" || true
  tr -d '\r' < "$e2e_dir/out/driver.txt" | e2e_match -s 'Error code: 90' \
    || e2e_fail "no report of error 90: $(cat "$e2e_dir/out/driver.txt")"
  # The first line was handled before the bad one.
  e2e_expect_bytes "$folder\\app.txt" registration_bad_firewall/files/app.txt
  if timeout 60 wine 'C:\windows\syswow64\reg.exe' query \
      'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\E2E Bad Firewall' >/dev/null 2>&1; then
    e2e_fail "the product was registered after the corruption report"
  fi
  e2e_expect_absent "$folder\\Uninstall.exe"
}
