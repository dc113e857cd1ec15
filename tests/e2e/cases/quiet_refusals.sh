# Quiet mode's refusals before anything is written: a command line with an
# atom the engine does not know ends with 1639 and the usage text in the log
# (quiet mode counts wherever /q stands on the refused line); a Windows below
# the product's minimum (Wine reports Windows 7) ends with 1633.
# shellcheck source=../quiet_lib.sh
. "$e2e_here/quiet_lib.sh"

run_case() {
  e2e_build one_file
  quiet_install '/bogus /q /log:C:\usage.log'
  e2e_expect_exit 1639
  quiet_expect_log 'C:\usage.log' 1639
  e2e_expect_contains 'C:\usage.log' 'Illegal command line atom:'
  e2e_expect_contains 'C:\usage.log' 'Usage:'
  e2e_expect_contains 'C:\usage.log' 'Outcome: the command line was refused, exit code 1639'
  e2e_expect_absent 'C:\Program Files (x86)\One File'

  local project=$e2e_dir/out/checks.toml
  printf '[product]\nname = "E2E Checks"\n\n[install]\n%s\n\n[[files]]\nsource = "%s"\n' \
    'minimum_windows = { major = 10, minor = 0, build = 0, platform = 2, service_pack = 0 }' \
    "$e2e_here/projects/one_file/files/tool.dat" > "$project"
  e2e_build_file "$project"
  quiet_install '/q /d:C:\Checked /log:C:\old.log'
  e2e_expect_exit 1633
  quiet_expect_log 'C:\old.log' 1633
  e2e_expect_contains 'C:\old.log' 'E2E Checks requires 10.0 or later.'
  e2e_expect_contains 'C:\old.log' 'Outcome: this Windows is not supported, exit code 1633'
  e2e_expect_absent 'C:\Checked'
}
