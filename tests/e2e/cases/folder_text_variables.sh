# The default installation folder of the script may name the running Windows
# ("<os>") and use path variables: both are settled before the folder is made
# absolute, so "%WinDir%\..." is not taken for a name under Program Files.
run_case() {
  local project=$e2e_dir/out/tolvarine.toml
  cat > "$project" <<TOML
[product]
name = "Folder Text"
version = "1.0"

[install]
folder = '%WinDir%\\TvFolder on <os>'

[[files]]
source = "$e2e_here/projects/one_file/files/tool.dat"
TOML
  e2e_build_file "$project"
  e2e_install /a
  e2e_expect_exit 1
  local found
  found=$(ls -d "$WINEPREFIX/drive_c/windows/TvFolder on Windows"*/tool.dat 2>/dev/null | head -1)
  [ -n "$found" ] || e2e_fail "no tool.dat under C:\\windows\\TvFolder on Windows...: $(ls "$WINEPREFIX/drive_c/windows" | grep -i tvfolder)"
  [ ! -e "$WINEPREFIX/drive_c/Program Files (x86)/%WinDir%" ] || e2e_fail "the variable was taken for a folder name"
}
