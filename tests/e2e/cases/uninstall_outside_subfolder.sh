# The setup program started with /u from outside the installation folder, for
# a product whose uninstall data lies two folders deep: the data folder, its
# parent inside the installation folder and the installation folder all go
# once they are empty, and the setup program stays.
# shellcheck source=../uninstall_lib.sh
. "$e2e_here/uninstall_lib.sh"

run_case() {
  e2e_build uninstall_basic
  local folder='C:\UnOutSub'
  e2e_install /a "/d:$folder"
  local name="E2E Uninstall"
  un_register "$name" "$folder" 'UninstallSubdir=Un\Data'
  local unix data
  unix=$(e2e_unix "$folder")
  data="$unix/Un/Data"
  mkdir -p "$data"
  mv "$unix/Uninstall.DAT" "$data/"
  [ ! -e "$unix/Install.LOG" ] || mv "$unix/Install.LOG" "$data/"
  un_program="Z:${e2e_setup//\//\\}"
  un_run - "\"$un_program\" /a /u:\"$name\""
  e2e_expect_exit 0
  e2e_expect_absent "$folder\\app.txt"
  e2e_expect_absent "$folder\\Un\\Data\\Uninstall.DAT"
  un_expect_no_key "$un_uninstall_key\\$name"
  [ -f "$e2e_setup" ] || e2e_fail "the setup program removed itself"
  e2e_expect_absent "$folder\\Un\\Data"
  e2e_expect_absent "$folder\\Un"
  e2e_expect_absent "$folder"
}
