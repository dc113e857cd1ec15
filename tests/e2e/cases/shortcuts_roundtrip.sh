# The shortcuts of a product end to end: a script entry for every place (a
# desktop folder with its icon, the start menu, Startup, a folder of the
# installation), a file record's two links, a kept link, the uninstaller's
# three and the log's, the taskbar pin; their log lines and removal records;
# then the registered uninstallation, after which the prefix holds nothing of
# the product but the kept link.
# shellcheck source=../uninstall_lib.sh
. "$e2e_here/uninstall_lib.sh"

# Wine links the user's desktop to the host's home folder; the case's prefix
# gets a desktop folder of its own, so no link leaves the prefix.
shortcuts_own_desktop() {
  local profile
  for profile in "$WINEPREFIX"/drive_c/users/*; do
    [ "${profile##*/}" = Public ] && continue
    if [ -L "$profile/Desktop" ]; then rm "$profile/Desktop" && mkdir "$profile/Desktop"; fi
    shortcuts_user=${profile##*/}
  done
}

run_case() {
  shortcuts_own_desktop
  local project=$e2e_dir/out/shortcuts.toml
  sed "s|@SOURCE@|$e2e_here/projects/one_file/files/tool.dat|" > "$project" <<'TOML'
[product]
name = "E2E Links"
version = "1.0"

[install]
shortcut_mode = 0
desktop_folder = "E2E Links Desk"
desktop_folder_icon = { text = "DESKICON" }
start_menu_folder = "<product> Menu"
taskbar_pin_target = '"%InstallDir%\tool.dat" -pinned'
taskbar_pin_text = "<product> Pin"

[uninstall]
icon = { text = "UNINSTICON" }

[options]
uninstall_support = true
log_shortcuts = true
uninstaller_start_menu_shortcut = true
uninstaller_desktop_shortcut = true
uninstaller_shortcut_in_data_folder = true
install_log_shortcut = true

[[shortcuts]]
target = 'readme.txt'
name = "E2E Tool"
arguments = '~"%InstallDir%\tool.dat" /help'
working_folder = '%InstallDir%\missing'
desktop = 1
start_menu = 1
startup = 1
folder = '%InstallDir%\Links'
show_mode = 1

[[shortcuts]]
target = 'tool.dat'
name = "E2E Kept"
start_menu = 1
keep = 1

[[files]]
source = "@SOURCE@"
flags = ["desktop-shortcut", "start-menu-shortcut"]
label = "E2E File Link"
TOML
  e2e_build_file "$project"
  local before=$e2e_dir/out/before after=$e2e_dir/out/after
  wineserver -w >/dev/null 2>&1 || true
  un_snapshot "$before"

  e2e_install /a '/d:C:\LinksDemo'
  e2e_expect_exit 1
  local folder='C:\LinksDemo'
  local profile="C:\\users\\$shortcuts_user"
  local desk="$profile\\Desktop\\E2E Links Desk"
  local menu="$profile\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\E2E Links Menu"
  local startup="$profile\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\StartUp"  # as Wine spells it
  local links=(
    "$desk\\E2E Tool.LNK" "$menu\\E2E Tool.LNK" "$startup\\E2E Tool.LNK" "$folder\\Links\\E2E Tool.LNK"
    "$desk\\E2E File Link.LNK" "$menu\\E2E File Link.LNK"
    "$menu\\Uninstall E2E Links.LNK" "$desk\\Uninstall E2E Links.LNK" "$folder\\Uninstall E2E Links.LNK"
    "$menu\\Installation log.LNK"
  )
  local link
  for link in "${links[@]}" "$menu\\E2E Kept.LNK"; do e2e_expect_present "$link"; done

  # Every created link has its log line, with the name and the written path.
  local log="$folder\\Install.LOG"
  local line
  for line in "Desktop Folder Shortcut(E2E Tool) >>> $desk\\E2E Tool.LNK" \
              "Start Menu Shortcut(E2E Tool) >>> $menu\\E2E Tool.LNK" \
              "Startup Shortcut(E2E Tool) >>> $startup\\E2E Tool.LNK" \
              "Shortcut(E2E Tool) >>> $folder\\Links\\E2E Tool.LNK" \
              "Desktop Folder Shortcut(E2E File Link) >>> $desk\\E2E File Link.LNK" \
              "Start Menu Shortcut(E2E Kept) >>> $menu\\E2E Kept.LNK" \
              "Shortcut(Uninstall E2E Links) >>> $folder\\Uninstall E2E Links.LNK"; do
    e2e_expect_contains "$log" "$line"
  done
  # Wine 8 reports Windows 7, where the pin is tried; its shell may refuse the verb.
  e2e_lines "$log" | grep -Eq "^Pin to taskbar\\(C:\\\\LinksDemo\\\\tool\\.dat\\): (OK|FAIL)\$" \
    || e2e_fail "Install.LOG has no pin line"
  e2e_expect_lacks "$log" "FAILURE SUMMARY"
  cp "$(e2e_unix "$log")" "$e2e_dir/out/install.log"

  # The desktop folder's icon, and the removal records.
  e2e_expect_present "$folder\\Desktop Icon.ico"
  e2e_expect_present "$folder\\uninstall.ico"
  tr -d '\r' < "$(e2e_unix "$desk\\Desktop.ini")" | e2e_match -sxF "IconFile=$folder\\Desktop Icon.ico" \
    || e2e_fail "Desktop.ini does not name the folder's icon"
  local data="$folder\\Uninstall.DAT"
  for link in "${links[@]}" "$desk\\Desktop.ini" "$folder\\Desktop Icon.ico" "$folder\\uninstall.ico" \
              "~$desk" "~$menu" "~$folder\\Links"; do
    e2e_lines "$data" | e2e_match -sxF -- "$link" || e2e_fail "Uninstall.DAT does not list $link"
  done
  e2e_expect_lacks "$data" "E2E Kept.LNK"
  e2e_lines "$data" | e2e_match -sxF -- "~$startup" && e2e_fail "Uninstall.DAT lists the Startup folder"

  local quiet
  quiet=$(un_value "$un_uninstall_key\\E2E Links" QuietUninstallString)
  [ -n "$quiet" ] || { e2e_fail "no QuietUninstallString"; return; }
  un_run - "$quiet"
  e2e_expect_exit 0
  for link in "${links[@]}"; do e2e_expect_absent "$link"; done
  e2e_expect_absent "$desk"
  e2e_expect_present "$menu\\E2E Kept.LNK"
  e2e_expect_present "$startup"

  # Nothing else of the product is left: the kept link and its folder are the
  # whole difference.
  un_snapshot "$after"
  local difference
  difference=$(diff "$before" "$after" | grep '^[<>]' | grep -v 'E2E Links Menu' || true)
  [ -z "$difference" ] || e2e_fail "the round trip left a difference:
$difference"
}
