# A file held open in a subfolder of the product while it is uninstalled:
# the warning names it, the rewritten Uninstall.DAT lists it and keeps the
# subfolder, whose removal is still due, and the second uninstallation, with
# the file free, removes the file, the emptied subfolder and the
# installation folder.
# shellcheck source=../uninstall_lib.sh
. "$e2e_here/uninstall_lib.sh"

run_case() {
  local folder='C:\UnLockSub'
  un_locked_install "$folder"
  e2e_expect_contains "$folder\\Uninstall.DAT" "~$folder\\sub"
  un_locked_first_run "$folder" 'sub\data.txt' sub/data.txt
  [ "$un_held" = 1 ] || return 0
  e2e_expect_absent "$folder\\app.txt"
  e2e_expect_contains "$folder\\Uninstall.DAT" "~$folder\\sub"
  e2e_expect_lacks "$folder\\Uninstall.DAT" "$folder\\app.txt"
  un_locked_second_run "$folder" 'sub\data.txt'
  e2e_expect_absent "$folder\\sub"
}
