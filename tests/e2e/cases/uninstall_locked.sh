# A file held open while the product is uninstalled stays: the final warning
# names it, the rewritten Uninstall.DAT lists it, and the registration
# remains, so that a second uninstallation, with the file free, finishes.
# shellcheck source=../uninstall_lib.sh
. "$e2e_here/uninstall_lib.sh"

run_case() {
  local folder='C:\UnLock'
  un_locked_install "$folder"
  un_locked_first_run "$folder" app.txt app.txt
  [ "$un_held" = 1 ] || return 0
  e2e_expect_absent "$folder\\sub\\data.txt"
  e2e_expect_absent "$folder\\sub"
  e2e_expect_absent "$folder\\Install.LOG"
  e2e_expect_lacks "$folder\\Uninstall.DAT" 'data.txt'
  e2e_expect_contains "$folder\\Uninstall.DAT" '[Strings]'
  un_locked_second_run "$folder" app.txt
}
