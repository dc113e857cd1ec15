# The uninstaller reads no script: its texts are the installation's, carried
# by Uninstall.DAT. The confirmation (message 53) and the captions of its Yes
# and No buttons (messages 79 and 80) are the author's words, with the
# placeholders replaced when the installation wrote them.
# shellcheck source=../uninstall_lib.sh
. "$e2e_here/uninstall_lib.sh"

run_case() {
  local project=$e2e_dir/out/lingo.toml
  printf '%s\n' '[product]' 'name = "E2E Lingo"' 'version = "1.0"' '' \
    '[options]' 'uninstall_support = true' '' \
    '[[files]]' "source = \"$e2e_here/projects/uninstall_basic/files/app.txt\"" '' \
    '[[languages]]' 'name = "English"' '[languages.texts]' \
    '53 = "Remove <product> now?"' '79 = "&Ja"' '80 = "&Nein"' > "$project"
  e2e_build_file "$project"
  local folder='C:\Lingo'
  e2e_install /a "/d:$folder"
  e2e_expect_exit 1
  local name="E2E Lingo"
  un_place_uninstaller "$folder" "$name"

  un_run No "\"$un_program\" /u:\"$name\""
  e2e_expect_exit 1
  un_expect_dialog_text "Remove E2E Lingo now?"
  local out=$e2e_dir/out/dialogs.txt
  tr -d '\r' < "$out" | e2e_match -s '^control: 6 Button &Ja$' || e2e_fail "no Yes button of message 79: $(tr '\n' '|' < "$out")"
  tr -d '\r' < "$out" | e2e_match -s '^control: 7 Button &Nein$' || e2e_fail "no No button of message 80: $(tr '\n' '|' < "$out")"
  e2e_expect_present "$folder\\app.txt"
}
