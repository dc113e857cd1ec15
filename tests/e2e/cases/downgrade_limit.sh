# NoDowngradeBelow of the earlier registration: a new version exactly at the
# limit installs; one below it ends the automatic run before anything is
# written, still with exit code 1.
run_case() {
  e2e_build reinstall
  local earlier='C:\Earlier'
  mkdir -p "$(e2e_unix "$earlier")"
  e2e_seed_uninstall "E2E Reinstall" "InstallLocation=$earlier" DisplayVersion=3.0 NoDowngradeBelow=2.1
  e2e_install /a
  e2e_expect_exit 1
  e2e_expect_absent "$earlier\\app.txt"
  e2e_expect_absent "$earlier\\Install.LOG"
  e2e_seed_uninstall "E2E Reinstall" NoDowngradeBelow=2.0
  e2e_install /a
  e2e_expect_exit 1
  e2e_expect_bytes "$earlier\\app.txt" reinstall/files/app.txt
  e2e_expect_line "$earlier\\Install.LOG" 3 '^Install type: Reinstall$'
  e2e_expect_line "$earlier\\Install.LOG" 7 '^Overwriting version: 3\.0$'
}
