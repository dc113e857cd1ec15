# Shared files and registry records: a count of 2 drops to 1 and the file
# stays, a count of 1 drops to 0 and the file goes, a permanent file keeps
# its place at 0; [Registry] values are deleted, [Registry2] values marked
# for removal are deleted and their keys removed once empty.
# shellcheck source=../uninstall_lib.sh
. "$e2e_here/uninstall_lib.sh"

run_case() {
  e2e_build uninstall_basic
  local folder='C:\UnShared'
  e2e_install /a "/d:$folder"
  local name="E2E Uninstall"
  local common='C:\Common'
  mkdir -p "$(e2e_unix "$common")"
  local file
  for file in two.dll one.dll perm.dll; do printf 'x\r\n' > "$(e2e_unix "$common\\$file")"; done
  local counts='HKLM\Software\Microsoft\Windows\CurrentVersion\SharedDLLs'
  e2e_wine "$un_reg" add "$counts" /v "$common\\two.dll" /t REG_DWORD /d 2 /f || e2e_fail "reg add count"
  e2e_wine "$un_reg" add "$counts" /v "$common\\one.dll" /t REG_DWORD /d 1 /f || e2e_fail "reg add count"
  e2e_wine "$un_reg" add "$counts" /v "$common\\perm.dll" /t REG_DWORD /d 1 /f || e2e_fail "reg add count"
  un_register "$name" "$folder" \
    "SharedFiles=\"$common\\two.dll\";\"$common\\one.dll\";\"$common\\perm.dll \""
  un_reg_add 'HKLM\Software\E2E Records' Listed 1
  un_reg_add 'HKLM\Software\E2E Records' Other 1
  un_reg_add 'HKLM\Software\E2E Second' Marked 1
  un_reg_add 'HKLM\Software\E2E Second' Kept 1
  un_reg_add 'HKLM\Software\E2E Empty' Marked 1
  printf '[Registry]\r\n\\HKLM\\Software\\E2E Records\\Listed\r\n[Registry2]\r\n%s\r\n%s\r\n%s\r\n%s\r\n' \
    '\HKLM\Software\E2E Second,Marked,1,1,0,1' '\HKLM\Software\E2E Second' \
    '\HKLM\Software\E2E Empty,Marked,1,1,0,1' '\HKLM\Software\E2E Empty' \
    >> "$(e2e_unix "$folder\\Uninstall.DAT")"
  un_place_uninstaller "$folder"

  un_run - "\"$un_program\" /a /u:\"$name\""
  e2e_expect_exit 0
  e2e_expect_present "$common\\two.dll"
  e2e_expect_absent "$common\\one.dll"
  e2e_expect_present "$common\\perm.dll"
  [ "$(un_value "$counts" "$common\\two.dll")" = 0x1 ] || e2e_fail "two.dll count $(un_value "$counts" "$common\\two.dll")"
  [ "$(un_value "$counts" "$common\\one.dll")" = 0x0 ] || e2e_fail "one.dll count $(un_value "$counts" "$common\\one.dll")"
  [ "$(un_value "$counts" "$common\\perm.dll")" = 0x0 ] || e2e_fail "perm.dll count $(un_value "$counts" "$common\\perm.dll")"
  un_expect_no_key 'HKLM\Software\E2E Records' Listed
  un_expect_key 'HKLM\Software\E2E Records' Other
  un_expect_no_key 'HKLM\Software\E2E Second' Marked
  un_expect_key 'HKLM\Software\E2E Second' Kept
  un_expect_no_key 'HKLM\Software\E2E Empty'
  un_expect_no_key "$un_uninstall_key\\$name"
  e2e_expect_absent "$folder"
}
