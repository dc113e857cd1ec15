# A box the installation shows without a caption of its own, once the script
# is read, carries the product's title (the wizard's caption, text 65) rather
# than the engine's own name: here the installation folder's registry value
# is missing.
run_case() {
  local driver=${TV_E2E_BUILD:-}/tools/uidriver/uidriver.exe
  e2e_need_display_and "$driver"
  local project=$e2e_dir/out/caption.toml
  cat > "$project" <<TOML
[product]
name = "Caption Demo"

[install]
folder = 'HKLM\\Software\\TolvarineCaptionDemo\\Missing'

[options]
no_greeting = true

[[files]]
source = "$e2e_here/projects/one_file/files/tool.dat"
TOML
  e2e_build_file "$project"
  local out=$e2e_dir/out
  set +e
  (cd "$out" && timeout 120 wine "$e2e_setup" >"$out/wine.log" 2>&1) &
  local setup=$!
  timeout 60 wine "$driver" --exe setup.exe --press OK --count 1 --timeout 40 >"$out/box.txt" 2>&1
  wait "$setup"
  e2e_exit=$?
  set -e
  wineserver -w >/dev/null 2>&1 || true
  e2e_expect_exit 1
  local box
  box=$(tr -d '\r' < "$out/box.txt")
  grep -qF 'Failed to obtain installation directory' <<<"$box" || e2e_fail "no folder box: $box"
  grep -qxF 'dialog: Caption Demo Setup' <<<"$box" || e2e_fail "the box is not captioned with the product: $box"
}
