# Components of a 64-bit product (Bitness 1): its COM servers are registered
# by a hidden regsvr32 run from the system folder, one that fails is logged
# with regsvr32's exit code; its control panel applet goes into the 64-bit
# registry view, where the uninstaller removes it again.
# shellcheck source=../uninstall_lib.sh
. "$e2e_here/uninstall_lib.sh"

run_case() {
  command -v x86_64-w64-mingw32-g++ >/dev/null 2>&1 || { echo "SKIP: no Win64 compiler for the fixtures"; exit 77; }
  command -v i686-w64-mingw32-g++ >/dev/null 2>&1 || { echo "SKIP: no Win32 compiler for the fixtures"; exit 77; }
  local fixtures=$e2e_dir/fixtures
  bash "$e2e_source/tests/install/data/components/build-fixtures.sh" "$fixtures" >/dev/null \
    || { echo "FAIL: the component fixtures did not build"; exit 1; }
  printf 'an applet\r\n' > "$fixtures/applet.cpl"
  local project=$e2e_dir/project.toml
  cat > "$project" <<TOML
[product]
name = "E2E Components 64"
version = "1.0"
bitness = 1

[uninstall]
key_name = "E2E Components 64"

[[files]]
source = "$fixtures/component64_register.dll"
name = "tvcomp64_register.dll"
kind = "com-server"
label = "1.0"

[[files]]
source = "$fixtures/component64_fails.dll"
name = "tvcomp64_fails.dll"
kind = "com-server"
label = "1.0"

[[files]]
source = "$fixtures/applet.cpl"
name = "tvcomp64.cpl"
kind = "control-panel"
TOML
  e2e_build_file "$project"
  local cpls='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Control Panel\Cpls'
  e2e_wine "$un_reg" add "$cpls" /f /reg:64 || e2e_fail "reg add $cpls (64-bit view)"
  local folder='C:\Components64'
  e2e_install /a "/d:$folder"
  e2e_expect_exit 1

  local log="$folder\\Install.LOG"
  local system='C:\windows\system32'
  e2e_expect_contains "$log" "Registering COM File \"$system\\tvcomp64_register.dll\"...OK"
  local failed
  failed=$(e2e_lines "$log" | grep -F "Registering COM File \"$system\\tvcomp64_fails.dll\"...FAILED, code " || true)
  [[ "$failed" =~ \.\.\.FAILED,\ code\ -?[1-9][0-9]*$ ]] || e2e_fail "the failing server logged '$failed'"
  e2e_expect_lacks "$log" 'FAILURE SUMMARY'
  # With redirection off the files are in the real System32, and regsvr32
  # ran there (it registered the server in its own process).
  [ -f "$WINEPREFIX/drive_c/windows/system32/tvcomp64_register.dll" ] || e2e_fail "the server is not in System32"
  [ "$(un_value 'HKCU\Software\Tolvarine Tests\Components' tvcomp64_register.dll)" = 0x1 ] \
    || e2e_fail "regsvr32 did not register tvcomp64_register.dll"
  e2e_expect_contains "$log" "Registering control panel applet \"tvcomp64.cpl\"...OK"
  timeout 60 wine "$un_reg" query "$cpls" /v tvcomp64.cpl /reg:64 2>/dev/null | tr -d '\r' \
    | e2e_match -sF "$folder\\tvcomp64.cpl" || e2e_fail "the applet is not in the 64-bit view"

  cp "$(e2e_unix "$log")" "$e2e_dir/out/Install.LOG"
  un_place_uninstaller "$folder" "E2E Components 64"
  un_run - "\"$un_program\" /a /u:\"E2E Components 64\""
  if timeout 60 wine "$un_reg" query "$cpls" /v tvcomp64.cpl /reg:64 >/dev/null 2>&1; then
    e2e_fail "the applet stayed in the 64-bit view"
  fi
}
