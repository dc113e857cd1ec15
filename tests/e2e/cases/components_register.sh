# Components of a product: a shared file, two COM servers and a type library
# counted in SharedDLLs, the COM servers registered (one crashes: reported,
# the run goes on), the type library registered, a driver INF copied to the store, an MSI package that installs and is
# recorded for removal and one that fails with 1603, a control panel applet
# and a font. A reinstallation counts nothing twice; the uninstallation then
# lowers the counts and removes the package, the applet and the font again.
# shellcheck source=../uninstall_lib.sh
. "$e2e_here/uninstall_lib.sh"

# The count of a shared file in the 32-bit view ("" when none); matched as
# plain text, since the paths hold parentheses.
count_of() {
  timeout 60 wine "$un_reg" query "$counts" /v "$1" 2>/dev/null | tr -d '\r' | grep -F "$1" \
    | sed -n 's/.*REG_DWORD *//p' | head -1
}

run_case() {
  command -v i686-w64-mingw32-g++ >/dev/null 2>&1 || { echo "SKIP: no Win32 compiler for the fixtures"; exit 77; }
  command -v wixl >/dev/null 2>&1 || { echo "SKIP: wixl (msitools) is not installed"; exit 77; }
  local fixtures=$e2e_dir/fixtures
  bash "$e2e_source/tests/install/data/components/build-fixtures.sh" "$fixtures" >/dev/null \
    || { echo "FAIL: the component fixtures did not build"; exit 1; }
  local project=$e2e_dir/project.toml
  printf 'an applet\r\n' > "$fixtures/applet.cpl"
  printf 'no real font\r\n' > "$fixtures/face.ttf"
  printf 'shared text\r\n' > "$fixtures/common.txt"
  cat > "$project" <<TOML
[product]
name = "E2E Components"
version = "1.0"

[uninstall]
key_name = "E2E Components"

[install]
shared_folder = "E2E Components Shared"

[[files]]
source = "$fixtures/common.txt"
name = "common.txt"
kind = "shared"

[[files]]
source = "$fixtures/component_register.dll"
name = "tvcomp_register.dll"
kind = "com-server"
label = "1.0"

[[files]]
source = "$fixtures/component_crashes.dll"
name = "tvcomp_crashes.dll"
kind = "com-server"
label = "1.0"

[[files]]
source = "$fixtures/component_driver.inf"
name = "tvcomp.inf"
kind = "driver"

[[files]]
source = "$fixtures/component_installs.msi"
name = "installs.msi"
kind = "msi-package"
flags = ["remove-package-at-uninstall"]
package_option = 2

[[files]]
source = "$fixtures/component_refuses.msi"
name = "refuses.msi"
kind = "msi-package"
package_option = 2

[[files]]
source = "$fixtures/applet.cpl"
name = "tvcomp.cpl"
kind = "control-panel"
label = "E2E Applet"

[[files]]
source = "$fixtures/face.ttf"
name = "tvcomp_face.ttf"
kind = "font"
label = "E2E Face"
TOML
  # The type library is written by the system's own writer, under Wine.
  (cd "$fixtures" && timeout 120 wine make_typelib.exe tvcomp.tlb >/dev/null 2>&1) \
    || { echo "FAIL: no type library"; exit 1; }
  cat >> "$project" <<TOML

[[files]]
source = "$fixtures/tvcomp.tlb"
name = "tvcomp.tlb"
kind = "type-library"
label = "1.0"
TOML
  e2e_build_file "$project"

  counts='HKLM\Software\Microsoft\Windows\CurrentVersion\SharedDLLs'
  # Windows keeps the applet key; a fresh Wine prefix has none.
  local cpls='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Control Panel\Cpls'
  e2e_wine "$un_reg" add "$cpls" /f || e2e_fail "reg add $cpls"
  local folder='C:\Components'
  e2e_install /a "/d:$folder"
  e2e_expect_exit 1

  # The engine names its system folder System32 (on a 64-bit prefix the
  # files land in SysWOW64, where a 32-bit program's System32 leads).
  local system='C:\windows\system32'
  local shared='C:\Program Files (x86)\Common Files\E2E Components Shared'
  [ -d "$(e2e_unix "$shared")" ] || shared='C:\Program Files\Common Files\E2E Components Shared'
  local log="$folder\\Install.LOG"
  e2e_expect_contains "$log" "Registering COM File \"$system\\tvcomp_register.dll\"...OK"
  e2e_expect_contains "$log" "Registering COM File \"$system\\tvcomp_crashes.dll\"...CRASHED!"
  e2e_expect_contains "$log" "Installing MSI package \"$folder\\installs.msi\"...OK"
  e2e_expect_contains "$log" "Installing MSI package \"$folder\\refuses.msi\"...FAILED code 1603: "
  e2e_expect_contains "$log" "Registering control panel applet \"E2E Applet\"...OK"
  e2e_expect_contains "$log" "Installing driver \"$folder\\tvcomp.inf\"...OK"
  # Windows names the copy oemN.inf, Wine keeps the file's own name.
  e2e_expect_contains "$log" "Final driver location: C:\\windows\\inf\\"
  e2e_expect_contains "$log" "Crashed while registering COM file tvcomp_crashes.dll"
  e2e_expect_contains "$log" "Registering Type Library \"$system\\tvcomp.tlb\"...OK"
  local typelib='HKCR\TypeLib\{7A1C3E5B-2D4F-4A68-9B0C-1E2D3F4A5B6C}\1.0'
  un_expect_key "$typelib"
  e2e_expect_lacks "$log" "Registry error"
  # The self-registration ran in the engine's process.
  [ "$(un_value 'HKCU\Software\Tolvarine Tests\Components' tvcomp_register.dll)" = 0x1 ] \
    || e2e_fail "tvcomp_register.dll did not register itself"
  e2e_expect_present 'C:\Program Files (x86)\Tolvarine Test Package\payload.txt'
  [ "$(un_value "$cpls" 'E2E Applet')" = "$folder\\tvcomp.cpl" ] || e2e_fail "applet value $(un_value "$cpls" 'E2E Applet')"
  local fonts='HKLM\Software\Microsoft\Windows NT\CurrentVersion\Fonts'
  [ "$(un_value "$fonts" 'E2E Face')" = tvcomp_face.ttf ] || e2e_fail "font value $(un_value "$fonts" 'E2E Face')"

  local file
  for file in "$shared\\common.txt" "$system\\tvcomp_register.dll" "$system\\tvcomp_crashes.dll" "$system\\tvcomp.tlb"; do
    [ "$(count_of "$file")" = 0x1 ] || e2e_fail "count of $file: $(count_of "$file")"
  done
  local key="$un_uninstall_key\\E2E Components"
  # The type library's entry ends in its mark, the byte 0xA9.
  local sharedFiles="\"$shared\\common.txt\";\"$system\\tvcomp_register.dll^\";\"$system\\tvcomp_crashes.dll^\";\"$system\\tvcomp.tlb"
  [[ "$(un_value "$key" SharedFiles)" == "$sharedFiles"?\" ]] || e2e_fail "SharedFiles $(un_value "$key" SharedFiles)"
  local data
  data=$(e2e_unix "$folder\\Uninstall.DAT")
  tr -d '\r' < "$data" | grep -A1 -xF '[MSI]' | e2e_match -sxF "\"$folder\\installs.msi\",2" || e2e_fail "no [MSI] record"
  tr -d '\r' < "$data" | grep -A1 -xF '[INF]' | e2e_match -siE '^C:\\windows\\inf\\[^\\]+\.inf$' || e2e_fail "no [INF] record"
  tr -d '\r' < "$data" | e2e_match -sxF "\\HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Control Panel\\Cpls\\E2E Applet" \
    || e2e_fail "no [Registry] record of the applet"
  if tr -d '\r' < "$data" | e2e_match -sF 'refuses.msi",'; then e2e_fail "the failed package was recorded"; fi

  # Reinstalled: the earlier installation's SharedFiles already counts all three.
  e2e_install /a "/d:$folder"
  e2e_expect_exit 1
  for file in "$shared\\common.txt" "$system\\tvcomp_register.dll" "$system\\tvcomp_crashes.dll" "$system\\tvcomp.tlb"; do
    [ "$(count_of "$file")" = 0x1 ] || e2e_fail "count of $file after the reinstallation: $(count_of "$file")"
  done
  [[ "$(un_value "$key" SharedFiles)" == "$sharedFiles"?\" ]] || e2e_fail "SharedFiles after the reinstallation $(un_value "$key" SharedFiles)"
  # The server is up to date, so not written again, but registered again.
  local registered
  registered=$(e2e_lines "$log" | grep -cF "Registering COM File \"$system\\tvcomp_register.dll\"...OK" || true)
  [ "$registered" = 2 ] || e2e_fail "tvcomp_register.dll registered $registered times in two runs"
  e2e_expect_contains "$log" "$system\\tvcomp_register.dll was not installed because"

  cp "$(e2e_unix "$log")" "$e2e_dir/out/Install.LOG"
  un_place_uninstaller "$folder" "E2E Components"
  un_run - "\"$un_program\" /a /u:\"E2E Components\""
  for file in "$shared\\common.txt" "$system\\tvcomp_register.dll" "$system\\tvcomp.tlb"; do
    [ "$(count_of "$file")" = 0x0 ] || e2e_fail "count of $file after the uninstallation: $(count_of "$file")"
    e2e_expect_absent "$file"
  done
  e2e_expect_absent 'C:\Program Files (x86)\Tolvarine Test Package\payload.txt'
  un_expect_no_key "$cpls" 'E2E Applet'
  un_expect_no_key "$fonts" 'E2E Face'
  un_expect_no_key "$typelib"
}
