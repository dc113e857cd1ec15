# On Windows 10 no pin is tried and nothing is logged for it, while the
# shortcuts themselves are made as on any other version. The prefix is told
# to report Windows 10.
run_case() {
  e2e_wine reg add 'HKCU\Software\Wine' /v Version /d win10 /f || e2e_fail "reg add the Windows version"
  local project=$e2e_dir/out/windows10.toml
  sed "s|@SOURCE@|$e2e_here/projects/one_file/files/tool.dat|" > "$project" <<'TOML'
[product]
name = "E2E Ten"
version = "1.0"

[install]
shortcut_mode = 0
start_menu_folder = "E2E Ten"
taskbar_pin_target = '"%InstallDir%\tool.dat" -pinned'

[options]
log_shortcuts = true

[[files]]
source = "@SOURCE@"
flags = ["start-menu-shortcut"]
label = "E2E Ten Link"
TOML
  e2e_build_file "$project"
  e2e_install /a '/d:C:\Ten'
  e2e_expect_exit 1
  local log='C:\Ten\Install.LOG'
  e2e_expect_contains "$log" 'Operating system: Windows 10'
  e2e_expect_contains "$log" 'Start Menu Shortcut(E2E Ten Link) >>> '
  e2e_expect_lacks "$log" 'Pin to taskbar'
  e2e_expect_lacks "$log" 'FAILURE SUMMARY'
  if find "$WINEPREFIX/drive_c/users" -path '*User Pinned*' -name '*.lnk' | e2e_match -s .; then
    e2e_fail "a pinned copy exists"
  fi
}
