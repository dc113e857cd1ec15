# What the script lists for the uninstaller reaches Uninstall.DAT and is
# carried out: a conditional deletion marked for uninstallation removes a file
# the product made after installing, and a close-application entry of the
# uninstall phase is kept with its fields.
# shellcheck source=../uninstall_lib.sh
. "$e2e_here/uninstall_lib.sh"

run_case() {
  local project=$e2e_dir/out/tolvarine.toml
  cat > "$project" <<TOML
[product]
name = "Script Records"
version = "1.0"

[[files]]
source = "$e2e_here/projects/one_file/files/tool.dat"

[[conditional_deletions]]
file = "left.tmp"
kind = 0
argument = ""
flags = 8

[[close_applications]]
window_class = "TvNoSuchClass"
window_title = ""
application = "No Such Tool"
action = 0
phase_mask = 3
TOML
  e2e_build_file "$project"
  e2e_install /a
  e2e_expect_exit 1
  local key="$un_uninstall_key\\Script Records"
  local folder quiet
  folder=$(un_value "$key" InstallLocation)
  [ -n "$folder" ] || { e2e_fail "the installation wrote no InstallLocation"; return; }
  e2e_expect_contains "$folder\\Uninstall.DAT" '[ConditionalDelete]'
  e2e_expect_contains "$folder\\Uninstall.DAT" 'left.tmp,0,,8'
  e2e_expect_contains "$folder\\Uninstall.DAT" '[AutoClose]'
  e2e_expect_contains "$folder\\Uninstall.DAT" 'No Such Tool'
  printf 'made by the product\r\n' > "$(e2e_unix "$folder\\left.tmp")"

  quiet=$(un_value "$key" QuietUninstallString)
  un_run - "$quiet"
  e2e_expect_exit 0
  e2e_expect_absent "$folder\\left.tmp"
  e2e_expect_absent "$folder"
}
