# A whole interactive installation through its pages, answered by the UI
# driver: the greeting (banner look), the licence with its placeholders
# replaced (side picture look), the installation folder with the space it
# needs (plain look, "Install" as no start-menu page follows), the progress
# page with its status texts, and the summary, whose ticked box starts the second launch program in
# the installation folder.
run_case() {
  local driver=${TV_E2E_BUILD:-}/tools/uidriver/uidriver.exe
  local recorder=${TV_E2E_BUILD:-}/tools/recorder/recorder.exe
  e2e_need_display_and "$driver" "$recorder"
  local project=$e2e_dir/out/wizard.toml
  cat > "$project" <<TOML
[product]
name = "Wizard Demo"
version = "1.0"

[install]
folder = 'C:\\WizardDemo'

[wizard]
text = "The <product> wizard"
minimum_status_time = 1500
licences = [{ text = "Licence of <product>: use it kindly." }]
layouts = { greeting = 2, licence = 1, installation_folder = 0, summary = 2 }

[summary]
launch_program_2 = 'C:\\WizardDemo\\recorder.exe'

[[files]]
source = "$recorder"

[[files]]
source = "$e2e_here/projects/one_file/files/tool.dat"
TOML
  e2e_build_file "$project"
  local out=$e2e_dir/out
  # One driver answers every page with its OK button; the progress page has
  # none, so the driver stops there after listing it. The summary follows
  # once the progress page has closed.
  : > "$out/summary.txt"
  e2e_ui_install "$driver" "$out/summary.txt" --press id:1001
  e2e_expect_exit 1
  local pages
  pages=$(tr -d '\r' < "$out/pages.txt")
  wiz_expect "$pages" 'text: \r\n\r\nWelcome to the installation of Wizard Demo.'
  wiz_expect "$pages" 'control: 1034 Static Welcome'
  wiz_expect "$pages" 'control: 1035 Static The Wizard Demo wizard'
  # An edit box's text cannot be read from another process: the licence page
  # shows by its text box, the folder box by where the files went.
  wiz_expect "$pages" 'control: 1021 Static'
  wiz_expect "$pages" 'control: 1042 Edit'
  wiz_expect "$pages" 'control: 1015 Edit'
  wiz_expect "$pages" 'text: Space required: '
  wiz_expect "$pages" 'control: 1001 Button &Install'
  wiz_expect "$pages" 'control: 1044 msctls_progress32'
  [ "$(grep -c '^pressed: id:1001' <<<"$pages")" -eq 3 ] || e2e_fail "three pages were not answered: $pages"
  local summary
  summary=$(tr -d '\r' < "$out/summary.txt")
  wiz_expect "$summary" 'text: Wizard Demo has been installed successfully.'
  wiz_expect "$summary" 'control: 1025 Button Open the documentation'
  wiz_expect "$summary" 'control: 1001 Button &Finish'
  wiz_expect "$summary" 'pressed: id:1001'
  e2e_expect_bytes 'C:\WizardDemo\tool.dat' one_file/files/tool.dat
  [ -f "$(e2e_unix 'C:\WizardDemo\Uninstall.DAT')" ] || e2e_fail "no Uninstall.DAT"
  e2e_expect_contains 'C:\WizardDemo\Install.LOG' 'Install location: C:\WizardDemo'
  # The ticked box started the program in the installation folder.
  local record i
  record=$(e2e_unix 'C:\WizardDemo\recorder.log')
  for i in $(seq 1 100); do [ -f "$record" ] && break; sleep 0.1; done
  if [ -f "$record" ]; then
    tr -d '\r' < "$record" | e2e_match -si '^cwd: C:\\WizardDemo' || e2e_fail "recorder ran in: $(grep cwd "$record")"
  else
    e2e_fail "the summary's launch program did not run"
  fi
}

# The text (fixed string) is one of the driver's lines.
wiz_expect() {
  grep -qF -- "$2" <<<"$1" || e2e_fail "no '$2' in: $(tr '\n' '|' <<<"$1")"
}
