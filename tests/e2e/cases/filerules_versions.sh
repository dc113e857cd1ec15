# The replacement rule by kind with DLLs carrying version resources: an
# installed DLL of the same version stays (and is still recorded for the
# uninstaller), a newer one replaces it, a newer version with an old date
# does not, and a system DLL that is not there yet is written.
run_case() {
  local dlls=${TV_E2E_BUILD:-}/tests/install
  if [ ! -f "$dlls/filerules_v2_0.dll" ]; then echo "SKIP: the test DLLs of tests/install are not built"; exit 77; fi
  local project=$e2e_dir/project
  cp -r "$e2e_here/projects/filerules_versions" "$project"
  mkdir -p "$project/dlls"
  cp "$dlls"/filerules_v*.dll "$project/dlls/"
  e2e_setup=$e2e_dir/out/setup.exe
  "$TV_TOLVARINE" build "$project/tolvarine.toml" --engine "$TV_ENGINE" -o "$e2e_setup" >/dev/null \
    || { echo "FAIL: tolvarine build"; exit 1; }

  local folder='C:\FileVersions'
  local unix
  unix=$(e2e_unix "$folder")
  mkdir -p "$unix"
  local name
  for name in same newer samedate; do cp "$dlls/filerules_v2_0.dll" "$unix/$name.dll"; done
  touch -d '2022-01-01 00:00:00 UTC' "$unix"/*.dll

  e2e_install /a "/d:$folder"
  e2e_expect_exit 1
  cmp -s "$unix/same.dll" "$dlls/filerules_v2_0.dll" || e2e_fail "same.dll was replaced"
  cmp -s "$unix/newer.dll" "$dlls/filerules_v3_0.dll" || e2e_fail "newer.dll was not replaced"
  cmp -s "$unix/samedate.dll" "$dlls/filerules_v2_0.dll" || e2e_fail "samedate.dll was replaced"
  e2e_expect_date "$folder\\newer.dll" "2023-01-01 00:00:00"
  # The engine is a 32-bit program: on a 64-bit prefix its system folder is SysWOW64.
  local system='C:\windows\system32\tvfilerules_new.dll'
  [ -d "$(e2e_unix 'C:\windows\syswow64')" ] && system='C:\windows\syswow64\tvfilerules_new.dll'
  cmp -s "$(e2e_unix "$system")" "$dlls/filerules_v1_0.dll" || e2e_fail "$system was not written"

  local log="$folder\\Install.LOG"
  e2e_expect_contains "$log" "$folder\\same.dll was not installed because its version (2.0) is not newer than 2.0"
  e2e_expect_contains "$log" "$folder\\newer.dll needs replacement because its version (3.0) is newer than 2.0 and its date (2023/01/01 00:00:00) is newer than 2022/01/01 00:00:00"
  e2e_expect_contains "$log" "$folder\\samedate.dll was not installed because its date (2022/01/01 00:00:00) is not newer than 2022/01/01 00:00:00."
  e2e_expect_lacks "$log" "tvfilerules_new.dll"
  e2e_expect_lacks "$log" 'FAILURE SUMMARY'
  # The kept DLL of kind 9 is the product's: the uninstaller removes it too.
  local data
  data=$(find "$unix" -iname Uninstall.DAT | head -1)
  [ -n "$data" ] || { e2e_fail "no Uninstall.DAT"; return; }
  grep -qiF "$folder\\same.dll" "$data" || e2e_fail "Uninstall.DAT lacks same.dll"
  grep -qiF "$folder\\samedate.dll" "$data" || e2e_fail "Uninstall.DAT lacks samedate.dll"
}
