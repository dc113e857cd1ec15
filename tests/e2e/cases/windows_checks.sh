# The minimum Windows version and the excluded Windows kinds, against the
# Windows 7 SP1 that Wine reports: each refusal shows its text with the
# version or the system's name, writes nothing and ends with exit code 1.
run_case() {
  local driver=${TV_E2E_BUILD:-}/tools/uidriver/uidriver.exe
  e2e_need_display_and "$driver"
  local check project
  for check in 'minimum_windows = { major = 10, minor = 0, build = 0, platform = 2, service_pack = 0 }' \
               'excluded_windows = 512'; do
    project=$e2e_dir/out/checks.toml
    printf '[product]\nname = "E2E Checks"\n\n[install]\n%s\n\n[[files]]\nsource = "%s"\n' \
      "$check" "$e2e_here/projects/one_file/files/tool.dat" > "$project"
    e2e_build_file "$project"
    timeout 90 wine "$driver" --exe setup.exe --press OK --timeout 60 >"$e2e_dir/out/driver.txt" 2>&1 &
    local driver_job=$!
    e2e_install /a '/d:C:\Checked'
    e2e_expect_exit 1
    wait "$driver_job" || true
    case $check in
      minimum*) tr -d '\r' < "$e2e_dir/out/driver.txt" | e2e_match -s '^text: E2E Checks requires 10\.0 or later\.$' \
                  || e2e_fail "no text 60: $(cat "$e2e_dir/out/driver.txt")" ;;
      *) tr -d '\r' < "$e2e_dir/out/driver.txt" | e2e_match -s '^text: E2E Checks cannot be installed on Windows 7' \
           || e2e_fail "no text 61: $(cat "$e2e_dir/out/driver.txt")" ;;
    esac
    e2e_expect_absent 'C:\Checked'
  done
}
