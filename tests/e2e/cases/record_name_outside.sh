# A record named "..\..\Windows\evil.dll": the builder refuses the name in a
# project file, so forge_setup writes the setup. verify reports the record
# as corrupt (error 70), and the engine shows the corruption report with
# code 70 before it writes anything of the record: nothing reaches
# C:\Windows, and the folders the run made are gone again.
# shellcheck source=../damage_lib.sh
. "$e2e_here/damage_lib.sh"

run_case() {
  local driver=${TV_E2E_BUILD:-}/tools/uidriver/uidriver.exe
  e2e_need_display_and "$driver"
  local forge project=$e2e_here/projects/record_name out=$e2e_dir/out
  forge=$(dm_forge)
  local name='..\..\Windows\evil.dll'

  # The builder: refused with the file, the line and the key.
  cp -r "$project/files" "$out/files"
  sed 's|^source = "files/evil.dll"$|&\nname = "..\\\\..\\\\Windows\\\\evil.dll"|' "$project/tolvarine.toml" > "$out/refused.toml"
  grep -qF 'name = "..\\..\\Windows\\evil.dll"' "$out/refused.toml" || e2e_fail "the refused project was not written"
  if "$TV_TOLVARINE" build "$out/refused.toml" --engine "$TV_ENGINE" -o "$out/refused.exe" 2>"$out/build.txt" >/dev/null; then
    e2e_fail "the builder accepted the record name $name"
  fi
  grep -q 'refused.toml:10: files\[0\].name: ' "$out/build.txt" \
    || e2e_fail "the refusal does not name the file, line and key: $(cat "$out/build.txt")"
  [ ! -e "$out/refused.exe" ] || e2e_fail "the builder wrote a setup it refused"

  e2e_setup=$out/setup.exe
  "$forge" rename "$project/tolvarine.toml" "$TV_ENGINE" "$e2e_setup" "0=$name" || { e2e_fail "forge_setup"; return; }
  [ "$(dm_verify_code "$e2e_setup")" = 70 ] || e2e_fail "verify: $("$TV_TOLVARINE" verify "$e2e_setup" 2>&1)"

  local folder='C:\Evil\Inside'
  timeout 150 wine "$driver" --exe setup.exe --press OK --timeout 120 >"$out/driver.txt" 2>&1 &
  local driver_job=$!
  e2e_install /a "/d:$folder"
  e2e_expect_exit 1
  wait "$driver_job" || true
  tr -d '\r' < "$out/driver.txt" | e2e_match -s 'Error code: 70' \
    || e2e_fail "no report of error 70: $(cat "$out/driver.txt")"
  e2e_expect_absent 'C:\Windows\evil.dll'
  e2e_expect_absent 'C:\Windows\system32\evil.dll'
  e2e_expect_absent 'C:\Windows\syswow64\evil.dll'
  local found
  found=$(find "$WINEPREFIX/drive_c" -iname evil.dll 2>/dev/null | head -1)
  [ -z "$found" ] || e2e_fail "evil.dll was written: ${found#"$WINEPREFIX"/}"
  e2e_expect_absent "$folder\\app.txt"
  e2e_expect_absent "$folder"
  e2e_expect_absent 'C:\Evil'
  dm_expect_no_common_files_folder 'E2E Record Maker'
  dm_expect_not_registered 'E2E Record Name'
}
