# A removable installation: with product option 0x800 the list's shortcuts
# are left out, the root shortcut is written at the root of the drive and
# recorded, and no pin is tried; the registered uninstallation removes the
# root shortcut again. The drive is a folder that the prefix calls a floppy
# disk, which the system reports as removable.
# shellcheck source=../uninstall_lib.sh
. "$e2e_here/uninstall_lib.sh"

run_case() {
  local drive=$WINEPREFIX/drive_r
  mkdir -p "$drive"
  ln -sfn "$drive" "$WINEPREFIX/dosdevices/r:"
  e2e_wine reg add 'HKLM\Software\Wine\Drives' /v 'r:' /d floppy /f /reg:64 || e2e_fail "reg add the floppy drive"
  # The mount manager reads the drive types when the prefix starts.
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true

  local project=$e2e_dir/out/removable.toml
  sed "s|@SOURCE@|$e2e_here/projects/one_file/files/tool.dat|" > "$project" <<'TOML'
[product]
name = "E2E Root"
version = "1.0"

[install]
shortcut_mode = 0
root_shortcut_target = '%InstallDir%\tool.dat'
root_shortcut_name = "<product> Start"
taskbar_pin_target = '%InstallDir%\tool.dat'

[options]
uninstall_support = true
log_shortcuts = true

[product_options]
no-shortcuts-when-removable = true

[[shortcuts]]
target = 'tool.dat'
name = "E2E Root Menu Link"
start_menu = 1

[[files]]
source = "@SOURCE@"
TOML
  e2e_build_file "$project"
  e2e_install /a '/d:R:\Portable'
  e2e_expect_exit 1
  e2e_expect_bytes 'R:\Portable\tool.dat' one_file/files/tool.dat
  e2e_expect_present 'R:\E2E Root Start.lnk'
  local log='R:\Portable\Install.LOG'
  e2e_expect_contains "$log" 'Root Shortcut(E2E Root Start) >>> R:\E2E Root Start.lnk'
  e2e_expect_lacks "$log" 'E2E Root Menu Link'
  e2e_expect_lacks "$log" 'Pin to taskbar'
  e2e_expect_lacks "$log" 'FAILURE SUMMARY'
  e2e_lines 'R:\Portable\Uninstall.DAT' | e2e_match -sxF 'R:\E2E Root Start.lnk' \
    || e2e_fail "Uninstall.DAT does not list the root shortcut"
  if find "$WINEPREFIX/drive_c" -name 'E2E Root Menu Link*' | e2e_match -s .; then
    e2e_fail "a shortcut of the list was made on a removable installation"
  fi

  local quiet
  quiet=$(un_value "$un_uninstall_key\\E2E Root" QuietUninstallString)
  [ -n "$quiet" ] || { e2e_fail "no QuietUninstallString"; return; }
  un_run - "$quiet"
  e2e_expect_exit 0
  e2e_expect_absent 'R:\E2E Root Start.lnk'
  e2e_expect_absent 'R:\Portable'
}
