# A box the installation shows without a caption of its own, once the script
# is read, carries the product's title (the wizard's caption, text 65) rather
# than the engine's own name: here the installation folder's registry value
# is missing.
run_case() {
  e2e_wizard_driver
  e2e_wizard_project caption <<TOML
[product]
name = "Caption Demo"

[install]
folder = 'HKLM\\Software\\TolvarineCaptionDemo\\Missing'

[options]
no_greeting = true
TOML
  e2e_wizard_start 120
  e2e_wizard_answer box.txt --press OK
  e2e_wizard_wait
  e2e_expect_exit 1
  local box
  box=$(e2e_wizard_seen box.txt)
  grep -qF 'Failed to obtain installation directory' <<<"$box" || e2e_fail "no folder box: $box"
  grep -qxF 'dialog: Caption Demo Setup' <<<"$box" || e2e_fail "the box is not captioned with the product: $box"
}
