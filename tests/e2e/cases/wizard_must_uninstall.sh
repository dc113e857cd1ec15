# An earlier version that must be uninstalled first: even an automatic run
# asks on the must-uninstall page. "Uninstall" writes utrri.bat into a new
# folder of its own in the temporary folder and starts it: it runs the
# registered uninstall command, then this setup again with its own command
# line (which asks again: answered Cancel here), then deletes itself. No file
# of the product is written by either run. The earlier product registered its
# command without quotes, in a folder whose name holds "&" and "%OS%": the
# batch runs that one program with its arguments, as Windows would.
run_case() {
  local recorder=${TV_E2E_BUILD:-}/tools/recorder/recorder.exe
  e2e_wizard_driver "$recorder"
  local earlier='C:\Earlier&Tool%OS%'
  mkdir -p "$(e2e_unix "$earlier")"
  cp "$recorder" "$(e2e_unix "$earlier")/uninstall.exe"
  e2e_seed_uninstall "Wizard Earlier" "InstallLocation=$earlier" DisplayVersion=1.0 \
    "UninstallString=$earlier\\uninstall.exe /u:\"Wizard Earlier\""
  e2e_wizard_project must <<TOML
[product]
name = "Wizard Earlier"
version = "2.0"

[install]
must_uninstall_version = "2.0"

[texts]
defaults = true
count = 120

[[languages]]
name = "English"
texts = { 104 = "Version %s must be removed first." }

[options]
must_uninstall_earlier = true
TOML
  e2e_wizard_start 150 /a
  e2e_wizard_answer first.txt --press id:1001 --timeout 60
  # The batch's second run of this setup asks again, before Wine can settle.
  wait "$e2e_setup_pid"
  e2e_exit=$?
  e2e_wizard_answer second.txt --press id:1003 --timeout 60
  set -e
  wineserver -w >/dev/null 2>&1 || true
  e2e_expect_exit 1
  local first second
  first=$(e2e_wizard_seen first.txt)
  second=$(e2e_wizard_seen second.txt)
  grep -qF 'text: Version 1.0 must be removed first.' <<<"$first" || e2e_fail "no must-uninstall page: $first"
  grep -qF 'control: 1001 Button Uninstall' <<<"$first" || e2e_fail "no Uninstall button: $first"
  grep -qF 'pressed: id:1001' <<<"$first" || e2e_fail "Uninstall was not pressed: $first"
  grep -qF 'text: Version 1.0 must be removed first.' <<<"$second" || e2e_fail "setup did not start again: $second"
  local record
  record=$(e2e_unix "$earlier\\recorder.log")
  if [ -f "$record" ]; then
    tr -d '\r' < "$record" | e2e_match -sF "cmdline: $earlier\\uninstall.exe /u:\"Wizard Earlier\"" \
      || e2e_fail "the uninstall command ran as: $(grep cmdline "$record")"
  else
    e2e_fail "the uninstall command did not run"
  fi
  e2e_expect_absent "$earlier\\tool.dat"
  # The batch deleted itself; its folder was a new one of its own.
  local left
  left=$(find "$WINEPREFIX/drive_c" -iname utrri.bat 2>/dev/null | head -1)
  [ -z "$left" ] || e2e_fail "utrri.bat was left at $left"
  find "$WINEPREFIX/drive_c" -type d -iname 'tvmu*' | e2e_match -s . || e2e_fail "no private batch folder was made"
}
