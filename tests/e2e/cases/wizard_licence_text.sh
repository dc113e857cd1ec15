# A licence saved as UTF-8 (with its mark) holding typographic quotes,
# accents and a Japanese line, and a readme saved as UTF-16, show on their
# pages as written, placeholders replaced; each text box opens at its first
# line with nothing selected. The driver reads the boxes' texts.
run_case() {
  e2e_wizard_driver
  e2e_wizard_project licence <<TOML
[product]
name = "Text Demo"

[install]
folder = 'C:\\TextDemo'

[wizard]
licences = ["$e2e_here/projects/licence_text/eula.txt"]
readmes = [{ file = "$e2e_here/projects/licence_text/readme.txt" }]

[options]
no_greeting = true
TOML
  e2e_wizard_start 120
  # OK on the licence, Cancel on the readme: nothing is installed.
  e2e_wizard_answer licence.txt --press id:1001
  e2e_wizard_answer readme.txt --press id:1003
  e2e_wizard_wait
  e2e_expect_exit 1
  local licence readme
  licence=$(e2e_wizard_seen licence.txt)
  readme=$(e2e_wizard_seen readme.txt)
  grep -qF 'control: 1042 Edit Please read the following licence agreement. By continuing you accept its terms.\r\n\r\nProvided “AS IS” by Text Demo: café, naïve, Übergröße.\r\n日本語の行\r\n' <<<"$licence" ||
    e2e_fail "the licence is not shown as written: $licence"
  grep -qxF 'edit: 1042 selection 0 0 first-line 0' <<<"$licence" || e2e_fail "the licence box does not open at its start: $licence"
  grep -qF 'control: 1042 Edit Read me: «guillemets» — à bientôt.\r\n' <<<"$readme" ||
    e2e_fail "the readme is not shown as written: $readme"
  grep -qxF 'edit: 1042 selection 0 0 first-line 0' <<<"$readme" || e2e_fail "the readme box does not open at its start: $readme"
  [ ! -e "$(e2e_unix 'C:\TextDemo\tool.dat')" ] || e2e_fail "Cancel still installed"
}
