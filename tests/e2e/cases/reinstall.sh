# A second installation of the same version over the first: the first run's
# registration under the Uninstall key names the earlier folder, which is used
# again; the run counts as a reinstall, and Install.LOG grows by a second block.
run_case() {
  e2e_build reinstall
  local earlier='C:\Earlier'
  e2e_install /a "/d:$earlier"
  e2e_expect_exit 1
  grep -A40 -F '\\Uninstall\\E2E Reinstall]' "$WINEPREFIX/system.reg" | e2e_match -sF '"InstallLocation"="C:\\Earlier"' \
    || e2e_fail "the first run did not register InstallLocation under the Uninstall key"
  # The command line's folder does not count over an earlier installation.
  e2e_install /a '/d:C:\Elsewhere'
  e2e_expect_exit 1
  e2e_expect_absent 'C:\Elsewhere'
  e2e_expect_absent 'C:\Program Files (x86)\Fresh Place'
  e2e_expect_bytes "$earlier\\app.txt" reinstall/files/app.txt
  local log="$earlier\\Install.LOG"
  e2e_expect_log_header "$log" "E2E Reinstall" New "$earlier" 2.0
  # The second block: two empty lines and 46 asterisks, then its own header.
  local stars='**********************************************'
  local at
  at=$(e2e_lines "$log" | grep -nxF "$stars" | cut -d: -f1)
  if [ -z "$at" ]; then
    e2e_fail "no separator line in $log"
  else
    e2e_expect_line "$log" $((at - 1)) '^$'
    e2e_expect_line "$log" $((at - 2)) '^$'
    e2e_expect_line "$log" $((at + 1)) '^Installation log for: E2E Reinstall$'
    e2e_expect_line "$log" $((at + 3)) '^Install type: Reinstall$'
    e2e_expect_line "$log" $((at + 4)) "^Install location: $(e2e_regex "$earlier")\$"
    e2e_expect_line "$log" $((at + 7)) '^Overwriting version: 2\.0$'
  fi
}
