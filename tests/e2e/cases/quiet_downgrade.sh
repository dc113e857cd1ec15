# Quiet mode below the installed version's downgrade limit: exit code 1638,
# nothing written; at the limit the quiet installation goes through with 0.
# shellcheck source=../quiet_lib.sh
. "$e2e_here/quiet_lib.sh"

run_case() {
  e2e_build reinstall
  local earlier='C:\Earlier'
  mkdir -p "$(e2e_unix "$earlier")"
  e2e_seed_uninstall "E2E Reinstall" "InstallLocation=$earlier" DisplayVersion=3.0 NoDowngradeBelow=2.1
  quiet_install '/q /log:C:\down.log'
  e2e_expect_exit 1638
  e2e_expect_absent "$earlier\\app.txt"
  quiet_expect_log 'C:\down.log' 1638
  e2e_expect_contains 'C:\down.log' 'Refused: the installed version allows no version below 2.1'
  e2e_expect_contains 'C:\down.log' 'Outcome: a newer version is installed, exit code 1638'
  e2e_seed_uninstall "E2E Reinstall" NoDowngradeBelow=2.0
  quiet_install '/q /log:C:\at.log'
  e2e_expect_exit 0
  e2e_expect_bytes "$earlier\\app.txt" reinstall/files/app.txt
}
