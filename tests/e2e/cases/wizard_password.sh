# The password page: a wrong password (here the empty one) is answered with
# text 102 in an error box and the page stays open for a new try; Cancel
# then ends the installation with exit code 1 before anything is written.
# The greeting's plain look is an OK/Cancel message box, not a page.
run_case() {
  local driver=${TV_E2E_BUILD:-}/tools/uidriver/uidriver.exe
  e2e_need_display_and "$driver"
  local project=$e2e_dir/out/password.toml
  cat > "$project" <<TOML
[product]
name = "Wizard Guard"

[install]
folder = 'C:\\Guarded'

[wizard]
password = "secret"

[[files]]
source = "$e2e_here/projects/one_file/files/tool.dat"
TOML
  e2e_build_file "$project"
  local out=$e2e_dir/out
  set +e
  (cd "$out" && timeout 150 wine "$e2e_setup" >"$out/wine.log" 2>&1) &
  local setup=$!
  # The greeting box (its OK is the system's own button).
  timeout 60 wine "$driver" --exe setup.exe --press OK --count 1 --timeout 40 >"$out/greeting.txt" 2>&1
  # OK with the empty password, the error box, then the same page again.
  timeout 60 wine "$driver" --exe setup.exe --title Password --press id:1001 --count 1 --timeout 40 \
    >"$out/first.txt" 2>&1
  timeout 60 wine "$driver" --exe setup.exe --title Error --press OK --count 1 --timeout 40 >"$out/error.txt" 2>&1
  timeout 60 wine "$driver" --exe setup.exe --title Password --press id:1003 --count 1 --timeout 40 \
    >"$out/again.txt" 2>&1
  wait "$setup"
  e2e_exit=$?
  set -e
  wineserver -w >/dev/null 2>&1 || true
  e2e_expect_exit 1
  local greeting first error again
  greeting=$(tr -d '\r' < "$out/greeting.txt")
  first=$(tr -d '\r' < "$out/first.txt")
  error=$(tr -d '\r' < "$out/error.txt")
  again=$(tr -d '\r' < "$out/again.txt")
  grep -qF 'Welcome to the installation of Wizard Guard.' <<<"$greeting" || e2e_fail "no greeting box: $greeting"
  grep -qF 'control: 2 Button Cancel' <<<"$greeting" || e2e_fail "the greeting box has no Cancel: $greeting"
  grep -qF 'text: This installation is protected by a password.' <<<"$first" || e2e_fail "no password page: $first"
  grep -qF 'control: 1019 Edit' <<<"$first" || e2e_fail "no password box: $first"
  grep -qF 'control: 1001 Button OK' <<<"$first" || e2e_fail "no OK: $first"
  grep -qF 'text: The password is not correct.' <<<"$error" || e2e_fail "no wrong-password box: $error"
  grep -qF 'control: 1019 Edit' <<<"$again" || e2e_fail "the page did not stay open: $again"
  grep -qF 'pressed: id:1003' <<<"$again" || e2e_fail "Cancel was not pressed: $again"
  e2e_expect_absent 'C:\Guarded'
}
