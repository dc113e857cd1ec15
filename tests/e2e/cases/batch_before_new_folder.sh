# A new installation folder that nothing needs before the files (automatic
# mode, so no folder page, and no uninstall data sub-folder inside it) does
# not exist yet when the Pre-Installation Batch runs: the batch is written in
# a folder of its own and runs there. The files then make the folder, and the
# product is installed whole.
run_case() {
  local project=$e2e_dir/out/project
  mkdir -p "$project"
  printf 'app\r\n' > "$project/app.txt"
  cat > "$project/tolvarine.toml" <<'TOML'
[product]
name = "E2E New Folder"
version = "1.0"

[install]
folder = "E2E New Folder"

[batch]
pre_installation = '''
if exist "%InstallDir%\nul" echo present>>C:\folder.txt
if not exist "%InstallDir%\nul" echo absent>>C:\folder.txt
cd>>C:\folder.txt
'''

[[files]]
source = "app.txt"
TOML
  e2e_build_file "$project/tolvarine.toml"
  e2e_install /a
  e2e_expect_exit 1
  local folder='C:\Program Files (x86)\E2E New Folder'
  local seen
  seen=$(tr -d '\r' < "$WINEPREFIX/drive_c/folder.txt" 2>/dev/null | sed 's/ *$//')
  [ "$(sed -n 1p <<<"$seen")" = absent ] || e2e_fail "the batch found the installation folder: $seen"
  local ran_in
  ran_in=$(sed -n 2p <<<"$seen")
  [ -n "$ran_in" ] && [ "${ran_in,,}" != "${folder,,}" ] || e2e_fail "the batch ran in '$ran_in'"
  cmp -s "$(e2e_unix "$folder\\app.txt")" "$project/app.txt" || e2e_fail "$folder\\app.txt missing or changed"
  e2e_expect_line "$folder\\Install.LOG" '$' '^Installation complete'
  e2e_expect_contains "$folder\\Uninstall.DAT" '[Strings]'
}
