# A 64-bit product (Bitness 1): the uninstaller switches file-system
# redirection off, so a file listed in System32 is the real one (its
# namesake in SysWOW64 stays), and the product key is the one of the 64-bit
# registry view, while the registration itself lives in the 32-bit view, and
# so do the shared files' counts (the installation keeps them in its own,
# 32-bit, view).
# shellcheck source=../uninstall_lib.sh
. "$e2e_here/uninstall_lib.sh"

run_case() {
  e2e_build uninstall_basic
  local folder='C:\Un64'
  e2e_install /a "/d:$folder"
  local name="E2E Uninstall"
  local common='C:\Common64'
  mkdir -p "$(e2e_unix "$common")"
  printf 'x\r\n' > "$(e2e_unix "$common\\one.dll")"
  local counts='HKLM\Software\Microsoft\Windows\CurrentVersion\SharedDLLs'
  e2e_wine "$un_reg" add "$counts" /v "$common\\one.dll" /t REG_DWORD /d 1 /f || e2e_fail "reg add count"
  un_register "$name" "$folder" 'ProductRegistry=Software\E2E Wide\Tool' "SharedFiles=\"$common\\one.dll\""
  e2e_wine "$un_reg" add "$un_uninstall_key\\$name" /v Bitness /t REG_DWORD /d 1 /f || e2e_fail "reg add Bitness"
  # /reg:64: Wine starts even System32's reg.exe in the 32-bit view here.
  e2e_wine "$un_reg" add 'HKLM\Software\E2E Wide\Tool' /v Setting /d 1 /f /reg:64 || e2e_fail "reg add (64-bit view)"
  un_reg_add 'HKLM\Software\E2E Wide\Tool' Setting 1
  printf 'real\r\n' > "$WINEPREFIX/drive_c/windows/system32/tv64test.txt"
  printf 'decoy\r\n' > "$WINEPREFIX/drive_c/windows/syswow64/tv64test.txt"
  local data
  data=$(e2e_unix "$folder\\Uninstall.DAT")
  { printf 'C:\\windows\\system32\\tv64test.txt\r\n'; cat "$data"; } > "$data.new" && mv "$data.new" "$data"
  un_place_uninstaller "$folder"

  un_run - "\"$un_program\" /a /u:\"$name\""
  e2e_expect_exit 0
  [ ! -e "$WINEPREFIX/drive_c/windows/system32/tv64test.txt" ] || e2e_fail "System32's file stayed"
  [ -e "$WINEPREFIX/drive_c/windows/syswow64/tv64test.txt" ] || e2e_fail "SysWOW64's namesake went"
  if timeout 60 wine "$un_reg" query 'HKLM\Software\E2E Wide\Tool' /reg:64 >/dev/null 2>&1; then
    e2e_fail "the 64-bit view's product key stayed"
  fi
  un_expect_key 'HKLM\Software\E2E Wide\Tool' Setting
  e2e_expect_absent "$common\\one.dll"
  [ "$(un_value "$counts" "$common\\one.dll")" = 0x0 ] || e2e_fail "one.dll count $(un_value "$counts" "$common\\one.dll")"
  un_expect_no_key "$un_uninstall_key\\$name"
  e2e_expect_absent "$folder"
  rm -f "$WINEPREFIX/drive_c/windows/syswow64/tv64test.txt"
}
