# An interactive installation with a readme page and the start-menu page:
# the folder page's OK reads "Next" as the start-menu page follows, the
# start-menu page offers the script's folder with its placeholders replaced
# and the registration keeps it, and without anything for a summary page to
# offer, the end is the completion box (text 42 under caption 43).
# shellcheck source=../uninstall_lib.sh
. "$e2e_here/uninstall_lib.sh"

run_case() {
  local driver=${TV_E2E_BUILD:-}/tools/uidriver/uidriver.exe
  e2e_need_display_and "$driver"
  local project=$e2e_dir/out/menu.toml
  cat > "$project" <<TOML
[product]
name = "Wizard Menu"
version = "1.0"

[install]
folder = 'C:\\WizardMenu'
start_menu_folder = "<product> Tools"

[wizard]
minimum_status_time = 1500
readmes = [{ text = "Read me first." }]
layouts = { greeting = 1, readme = 2, start_menu_folder = 1 }

[options]
start_menu_page = true

[[files]]
source = "$e2e_here/projects/one_file/files/tool.dat"
TOML
  e2e_build_file "$project"
  local out=$e2e_dir/out
  : > "$out/end.txt"
  e2e_ui_install "$driver" "$out/end.txt" --title 'Installation complete' --press OK
  e2e_expect_exit 1
  local pages end
  pages=$(tr -d '\r' < "$out/pages.txt")
  end=$(tr -d '\r' < "$out/end.txt")
  # Greeting, readme, folder and start-menu pages, in that order.
  [ "$(grep -c '^pressed: id:1001' <<<"$pages")" -eq 4 ] || e2e_fail "four pages were not answered: $pages"
  grep -qF 'control: 1042 Edit' <<<"$pages" || e2e_fail "no readme page: $pages"
  # The driver's blocks, one line each, to pick the pages by their controls.
  local blocks
  blocks=$(awk '/^dialog:/ { line = "" } { line = line $0 "|" } /^(end|missing:.*)$/ { print line }' <<<"$pages")
  local folder_page menu_page
  folder_page=$(grep 'control: 1036 ' <<<"$blocks")
  menu_page=$(grep 'control: 1013 ' <<<"$blocks" | grep -v 'control: 1036 ')
  grep -qF 'control: 1001 Button &Next >' <<<"$folder_page" || e2e_fail "the folder page's OK is not Next: $folder_page"
  grep -qF 'control: 1015 Edit' <<<"$menu_page" || e2e_fail "no start-menu page: $blocks"
  grep -qF 'control: 1021 Static' <<<"$menu_page" || e2e_fail "the start-menu page lacks its side picture: $menu_page"
  grep -qF 'text: Wizard Menu has been installed successfully.' <<<"$end" || e2e_fail "no completion box: $end"
  e2e_expect_bytes 'C:\WizardMenu\tool.dat' one_file/files/tool.dat
  local registered
  registered=$(un_value "$un_uninstall_key\\Wizard Menu" ProductStartMenu)
  [ "$registered" = "Wizard Menu Tools" ] || e2e_fail "ProductStartMenu is '$registered'"
}
