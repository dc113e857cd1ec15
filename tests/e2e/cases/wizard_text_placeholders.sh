# The wizard text reaches the uninstaller (message 999 of Uninstall.DAT) with
# its placeholders replaced once the whole script is read: the product name,
# the description (the name when there is none) and the running Windows.
run_case() {
  local project=$e2e_dir/out/tolvarine.toml
  cat > "$project" <<TOML
[product]
name = "Placeholder Demo"
version = "1.0"

[wizard]
text = "Welcome to <product> (<description>) on <os>."

[[files]]
source = "$e2e_here/projects/one_file/files/tool.dat"
TOML
  e2e_build_file "$project"
  e2e_install /a
  e2e_expect_exit 1
  local data='C:\Program Files (x86)\Placeholder Demo\Uninstall.DAT'
  e2e_expect_contains "$data" 'Welcome to Placeholder Demo (Placeholder Demo) on Windows'
  e2e_expect_lacks "$data" '<product>'
  e2e_expect_lacks "$data" '<os>'
}
