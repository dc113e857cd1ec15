# Install, then uninstall with /a: the files, the folders that became empty,
# Uninstall.DAT, the product key (named "Software\..." by its value) in the
# machine's and the user's hive with its empty parent, and the registration.
# shellcheck source=../uninstall_lib.sh
. "$e2e_here/uninstall_lib.sh"

run_case() {
  e2e_build uninstall_basic
  local folder='C:\UnApp'
  e2e_install /a "/d:$folder"
  e2e_expect_bytes "$folder\\app.txt" uninstall_basic/files/app.txt
  e2e_expect_bytes "$folder\\sub\\data.txt" uninstall_basic/files/sub/data.txt
  local name="E2E Uninstall"
  un_register "$name" "$folder" 'ProductRegistry=Software\E2E Maker\Tool'
  un_reg_add 'HKLM\Software\E2E Maker\Tool' Setting 1
  un_reg_add 'HKCU\Software\E2E Maker\Tool' Setting 1
  un_reg_add 'HKLM\Software\E2E Keeper' Other 1
  un_place_uninstaller "$folder"

  un_run - "\"$un_program\" /a /u:\"$name\""
  e2e_expect_exit 0
  e2e_expect_absent "$folder\\app.txt"
  e2e_expect_absent "$folder\\sub\\data.txt"
  e2e_expect_absent "$folder\\sub"
  e2e_expect_absent "$folder\\Uninstall.DAT"
  e2e_expect_absent "$folder\\Install.LOG"
  # The uninstaller's own file and the installation folder go with the
  # self-removal batch.
  e2e_expect_absent "$un_program"
  e2e_expect_absent "$folder"
  un_expect_no_key "$un_uninstall_key\\$name"
  un_expect_no_key 'HKLM\Software\E2E Maker\Tool'
  un_expect_no_key 'HKLM\Software\E2E Maker'
  un_expect_no_key 'HKLM\Software\Software\E2E Maker'
  un_expect_no_key 'HKCU\Software\E2E Maker\Tool'
  un_expect_key 'HKLM\Software\E2E Keeper' Other
}
