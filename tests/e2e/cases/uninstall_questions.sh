# The uninstaller's boxes, answered through the UI driver: a product that is
# not registered is named in the error and the run ends with 0; "no" at the
# first question ends with 1 and changes nothing; "yes" removes the product
# and the last box says it is done.
# shellcheck source=../uninstall_lib.sh
. "$e2e_here/uninstall_lib.sh"

run_case() {
  e2e_build uninstall_basic
  local folder='C:\UnAsk'
  e2e_install /a "/d:$folder"
  local name="E2E Uninstall"
  un_register "$name" "$folder"
  un_place_uninstaller "$folder"

  un_run OK "\"$un_program\" /u:\"Nobody Here\""
  e2e_expect_exit 0
  un_expect_dialog_text "No product named 'Nobody Here' is installed."

  un_run No "\"$un_program\" /u:\"$name\""
  e2e_expect_exit 1
  e2e_expect_bytes "$folder\\app.txt" uninstall_basic/files/app.txt
  e2e_expect_bytes "$folder\\sub\\data.txt" uninstall_basic/files/sub/data.txt
  e2e_expect_present "$folder\\Uninstall.DAT"
  e2e_expect_present "$folder\\Install.LOG"
  un_expect_key "$un_uninstall_key\\$name" InstallLocation

  un_run Yes,OK "\"$un_program\" /u:\"$name\""
  e2e_expect_exit 0
  grep -q '^pressed: OK' "$e2e_dir/out/dialogs.txt" || e2e_fail "no completion box after yes"
  e2e_expect_absent "$folder\\app.txt"
  e2e_expect_absent "$folder"
  un_expect_no_key "$un_uninstall_key\\$name"
}
