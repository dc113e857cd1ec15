# The author's registry entries, the product key and four associations, from
# a project of our own: every value reads back as written, the replaced
# command keeps its backup (a text outside every code page), the records
# reach Uninstall.DAT, and the registered uninstallation leaves the prefix's
# files and registry exactly as they were before: the seeded association
# restored from its backup, the new class with its label and icon (written
# without backups) gone with its extension, and the class a list-only record
# of the verb "edit" put under an extension's OpenWithProgids taken out again.
# shellcheck source=../uninstall_lib.sh
. "$e2e_here/uninstall_lib.sh"

# The default value of a key in the 32-bit view, as reg.exe prints it.
re_default() {
  timeout 60 wine "$un_reg" query "$1" /ve 2>/dev/null | tr -d '\r' \
    | sed -n 's/^ *([^)]*) \{1,\}REG_[A-Z_]* \{1,\}//p' | head -1
}

run_case() {
  local project=$e2e_dir/out/tolvarine.toml
  cat > "$project" <<TOML
[product]
name = "Regentries E2E"
version = "1.0"
registry_key = "TvRegEntries E2E\\\\Product"

[install]
registry_entries = '''
\\HKLM\\Software\\TvRegEntries E2E,Number,4,-1,0,1
\\HKLM\\Software\\TvRegEntries E2E,Bytes,3,0a ff 10,0,1
\\HKLM\\Software\\TvRegEntries E2E,Where,1,%InstallDir%\\data,0,1
\\HKLM\\Software\\TvRegEntries E2E,"Quoted, name",1,"a, ""b""",0,1
\\HKLM\\Software\\TvRegEntries E2E\\Skipped,Never,1,x,1,1
\\HKAU\\Software\\TvRegEntries E2E,User,1,every user,0,1
\\HKLM\\Software\\TvRegEntries E2E\\Empty
\\HKLM\\Software\\TvRegEntries E2E
\\HKAU\\Software\\TvRegEntries E2E
'''

[[files]]
source = "$e2e_here/projects/one_file/files/tool.dat"

[[associations]]
mode = 0
extension = "tvreold"
class = "!TvRe.E2E.New"
verb = "open"
verb_label = "&Open"
command = '"%InstallDir%\\tool.dat" "%1"'

[[associations]]
mode = 0
extension = ".tvrenew"
class = "TvRe.E2E.Doc"
label = "TvRe E2E Document"
icon = "tool.dat,0"
verb = "open"
verb_label = "&Open"
command = '"%InstallDir%\\tool.dat" "%1"'

[[associations]]
mode = 2
extension = ".tvrelist"
class = "TvRe.E2E.List"
verb = "edit"
verb_label = "&Edit"
command = '"%InstallDir%\\tool.dat" /edit "%1"'
TOML
  e2e_build_file "$project"
  # An extension the system already gives a class, with a command of its own
  # outside every code page (notepad.exe "\u03a9" %1, imported from a UTF-16
  # file so the locale of the run does not matter) on a verb without a
  # label, as the system's own classes have them; and an extension with a
  # class that a list-only record leaves alone.
  e2e_wine "$un_reg" add 'HKCR\.tvreold' /ve /d TvRe.E2E.Old /f || e2e_fail "seeding .tvreold"
  local seed=$e2e_dir/out/seed.reg
  {
    printf '\xff\xfe'
    printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CLASSES_ROOT\\TvRe.E2E.Old\\shell\\open\\command]\r\n@="notepad.exe \\"\xce\xa9\\" %%1"\r\n' \
      | iconv -f UTF-8 -t UTF-16LE
  } > "$seed"
  e2e_wine "$un_reg" import "Z:${seed//\//\\}" || e2e_fail "seeding the command"
  e2e_wine "$un_reg" add 'HKCR\.tvrelist' /ve /d TvRe.E2E.Keep /f || e2e_fail "seeding .tvrelist"
  local before=$e2e_dir/out/before after=$e2e_dir/out/after
  wineserver -w >/dev/null 2>&1 || true
  un_snapshot "$before"

  e2e_install /a
  e2e_expect_exit 1
  local key="$un_uninstall_key\\Regentries E2E"
  local folder
  folder=$(un_value "$key" InstallLocation)
  [ -n "$folder" ] || { e2e_fail "the installation wrote no InstallLocation"; return; }

  local entries='HKLM\Software\TvRegEntries E2E'
  [ "$(un_value "$entries" Number)" = 0xffffffff ] || e2e_fail "Number is '$(un_value "$entries" Number)'"
  [ "$(un_value "$entries" Bytes)" = 0AFF10 ] || e2e_fail "Bytes is '$(un_value "$entries" Bytes)'"
  [ "$(un_value "$entries" Where)" = "$folder\\data" ] || e2e_fail "Where is '$(un_value "$entries" Where)'"
  [ "$(un_value "$entries" 'Quoted, name')" = 'a, "b"' ] || e2e_fail "the quoted value is '$(un_value "$entries" 'Quoted, name')'"
  un_expect_no_key "$entries\\Skipped"
  un_expect_key "$entries\\Empty"
  un_expect_key "$entries\\Product"
  un_expect_key 'HKCU\Software\TvRegEntries E2E\Product'
  [ "$(un_value 'HKCU\Software\TvRegEntries E2E' User)" = 'every user' ] || e2e_fail "the user's value is missing"

  local command="\"$folder\\tool.dat\" \"%1\""
  [ "$(re_default 'HKCR\.tvreold')" = TvRe.E2E.Old ] || e2e_fail ".tvreold lost its class"
  [ "$(re_default 'HKCR\TvRe.E2E.Old\shell\open\command')" = "$command" ] || e2e_fail "the borrowed class has no new command"
  un_expect_key 'HKCR\TvRe.E2E.Old\shell\open\command' 'Regentries E2E Backup'
  [ "$(re_default 'HKCR\TvRe.E2E.Old\shell\open')" = '&Open' ] || e2e_fail "the borrowed class's verb has no label"
  un_expect_no_key 'HKCR\TvRe.E2E.New'
  [ "$(re_default 'HKCR\.tvrenew')" = TvRe.E2E.Doc ] || e2e_fail ".tvrenew is not TvRe.E2E.Doc"
  [ "$(re_default 'HKCR\TvRe.E2E.Doc\shell\open\command')" = "$command" ] || e2e_fail "TvRe.E2E.Doc has no command"
  [ "$(re_default 'HKCR\TvRe.E2E.Doc')" = 'TvRe E2E Document' ] || e2e_fail "TvRe.E2E.Doc has no label"
  [ "$(re_default 'HKCR\TvRe.E2E.Doc\DefaultIcon')" = "$folder\tool.dat,0" ] || e2e_fail "TvRe.E2E.Doc has no icon"
  un_expect_no_key 'HKCR\TvRe.E2E.Doc' 'Regentries E2E Backup'
  un_expect_no_key 'HKCR\TvRe.E2E.Doc\DefaultIcon' 'Regentries E2E Backup'
  [ "$(re_default 'HKCR\.tvrelist')" = TvRe.E2E.Keep ] || e2e_fail ".tvrelist lost its class"
  un_expect_key 'HKCR\.tvrelist\OpenWithProgids' TvRe.E2E.List
  [ "$(re_default 'HKCR\TvRe.E2E.List\shell\edit\command')" = "\"$folder\\tool.dat\" /edit \"%1\"" ] \
    || e2e_fail "TvRe.E2E.List has no edit command"

  e2e_expect_contains "$folder\\Install.LOG" "Associated .tvrenew with $command"
  e2e_expect_lacks "$folder\\Install.LOG" "Associated .tvreold"
  e2e_expect_contains "$folder\\Uninstall.DAT" '[Associations]'
  e2e_expect_contains "$folder\\Uninstall.DAT" '.tvreold~!~TvRe.E2E.Old~!~open'
  e2e_expect_contains "$folder\\Uninstall.DAT" '.tvrenew~!~TvRe.E2E.Doc~!~open'
  e2e_expect_contains "$folder\\Uninstall.DAT" '.tvrelist~!~TvRe.E2E.List~!~edit'
  e2e_expect_contains "$folder\\Uninstall.DAT" '[Registry2]'
  e2e_expect_contains "$folder\\Uninstall.DAT" '\HKAU\Software\TvRegEntries E2E,User,1,every user,0,1'

  local quiet
  quiet=$(un_value "$key" QuietUninstallString)
  un_run - "$quiet"
  e2e_expect_exit 0
  un_snapshot "$after"
  local difference
  difference=$(diff "$before" "$after" || true)
  [ -z "$difference" ] || e2e_fail "the round trip left a difference:
$difference"
  # The restored command is the seeded text, not a code page's "?" for it
  # (which the difference would show as well).
  grep -qF 'notepad.exe \"\x3a9\" %1' "$WINEPREFIX/system.reg" \
    || e2e_fail "the restored command is not the seeded text: $(grep -F 'notepad.exe' "$WINEPREFIX/system.reg")"
}
