# A quiet installation, then the registered QuietUninstallString with /q and a
# log: exit code 0, no window, the product gone, and the log names the
# registry changes of the uninstallation.
# shellcheck source=../quiet_lib.sh
. "$e2e_here/quiet_lib.sh"
# shellcheck source=../uninstall_lib.sh
. "$e2e_here/uninstall_lib.sh"

run_case() {
  e2e_build one_file
  quiet_install '/q'
  e2e_expect_exit 0
  local key="$un_uninstall_key\\One File" folder command
  folder=$(un_value "$key" InstallLocation)
  command=$(un_value "$key" QuietUninstallString)
  [ -n "$command" ] || { e2e_fail "no QuietUninstallString"; return; }
  quiet_run_registered "$command /q /log:\"C:\\un.log\""
  e2e_expect_exit 0
  e2e_expect_absent "$folder\\tool.dat"
  un_expect_no_key "$key"
  quiet_expect_log 'C:\un.log' 0
  e2e_expect_contains 'C:\un.log' 'Phase: uninstallation'
  e2e_expect_contains 'C:\un.log' "Registry key deleted: HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\One File"
  e2e_expect_contains 'C:\un.log' 'Outcome: completed, exit code 0'
}
