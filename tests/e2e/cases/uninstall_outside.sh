# The setup program itself, started with /u from outside the installation
# folder, uninstalls the product but is the user's file: it does not remove
# itself (only the uninstaller copy inside the installation folder does);
# the installed uninstaller copy and the emptied installation folder go all
# the same.
# shellcheck source=../uninstall_lib.sh
. "$e2e_here/uninstall_lib.sh"

run_case() {
  e2e_build uninstall_basic
  local folder='C:\UnOut'
  e2e_install /a "/d:$folder"
  local name="E2E Uninstall"
  un_register "$name" "$folder"
  un_program="Z:${e2e_setup//\//\\}"
  un_run - "\"$un_program\" /a /u:\"$name\""
  e2e_expect_exit 0
  e2e_expect_absent "$folder\\app.txt"
  un_expect_no_key "$un_uninstall_key\\$name"
  [ -f "$e2e_setup" ] || e2e_fail "the setup program removed itself"
  e2e_expect_absent "$folder"
}
