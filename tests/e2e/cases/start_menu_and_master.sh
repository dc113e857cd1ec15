# The start-menu folder of a new installation has its placeholders replaced
# before it is registered; an add-on without a master key name finds its
# master under its own product name and installs into the master's folder
# (its own registration goes under a key name of its own).
reg_data() {
  timeout 60 wine 'C:\windows\syswow64\reg.exe' query "$1" /v "$2" 2>/dev/null | tr -d '\r' \
    | sed -n "s/^ *$2 *REG_[A-Z_]* *//p" | head -1
}

run_case() {
  e2e_build start_menu_and_master
  e2e_install /a '/d:C:\Menu'
  e2e_expect_exit 1
  e2e_expect_bytes 'C:\Menu\tool.dat' one_file/files/tool.dat
  local key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\E2E Menu'
  local got
  got=$(reg_data "$key" ProductStartMenu)
  [ "$got" = 'E2E Menu\Menu Tools' ] || e2e_fail "ProductStartMenu is '$got', expected 'E2E Menu\\Menu Tools'"

  local project=$e2e_dir/out/addon.toml
  cat > "$project" <<TOML
[product]
name = "E2E AddOn"

[install]
folder = "<master>\\\\Plugins"

[uninstall]
key_name = "E2E AddOn Own"

[options]
add_on = true

[[files]]
source = "$e2e_here/projects/one_file/files/tool.dat"
TOML
  mkdir -p "$(e2e_unix 'C:\Master')"
  e2e_seed_uninstall "E2E AddOn" 'InstallLocation=C:\Master'
  e2e_build_file "$project"
  e2e_install /a
  e2e_expect_exit 1
  e2e_expect_bytes 'C:\Master\Plugins\tool.dat' one_file/files/tool.dat
}
