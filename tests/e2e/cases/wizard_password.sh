# The password page: a wrong password (here the empty one) is answered with
# text 102 in an error box and the page stays open for a new try; Cancel
# then ends the installation with exit code 1 before anything is written.
# The greeting's plain look is an OK/Cancel message box, not a page.
run_case() {
  e2e_wizard_driver
  e2e_wizard_project password <<TOML
[product]
name = "Wizard Guard"

[install]
folder = 'C:\\Guarded'

[wizard]
password = "secret"
TOML
  e2e_wizard_start 150
  # The greeting box (its OK is the system's own button).
  e2e_wizard_answer greeting.txt --press OK
  # OK with the empty password, the error box, then the same page again.
  e2e_wizard_answer first.txt --title Password --press id:1001
  e2e_wizard_answer error.txt --title Error --press OK
  e2e_wizard_answer again.txt --title Password --press id:1003
  e2e_wizard_wait
  e2e_expect_exit 1
  local greeting first error again
  greeting=$(e2e_wizard_seen greeting.txt)
  first=$(e2e_wizard_seen first.txt)
  error=$(e2e_wizard_seen error.txt)
  again=$(e2e_wizard_seen again.txt)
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
