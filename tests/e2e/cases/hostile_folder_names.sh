# Installation folders named as users name them, with characters that the
# path variables and the command interpreter would otherwise read as
# variables, commands or escapes. Each is installed in turn with /a and
# /d:"...", in one prefix: the files land under the literal folder (the
# destination "%InstallDir%\docs\" included), the SET line of the
# post-installation batch gives the folder back as it is, and the registered
# QuietUninstallString, run from a batch file, removes everything again, the
# uninstaller's own file and its folders included once the self-removal batch
# has run.
# shellcheck source=../uninstall_lib.sh
. "$e2e_here/uninstall_lib.sh"

hostile_names=(
  'Q %OS% y'
  'a%%b'
  'Tom & Jerry'
  'ends in^'
  'Hi!there!'
  'App (x86)'
  'two  blanks'
  # A list separator in some texts of the script, but a folder name's own
  # character here: the files, the uninstaller's copy and the self-removal
  # all keep the whole folder.
  'Program Files\a;b'
  # Letters beyond ASCII, in code page 1252 and beyond it (the omega): the
  # engine reads its command line in UTF-16. The case's own batch below goes
  # out in code page 437, which holds them all.
  'Ünïcödé'
  'Zürich Ωmega'
)

# Runs one command line from a batch file, as a user or a deployment tool
# runs a registered or documented command, percent signs doubled since a
# batch file reads them as variables. Wine hands a program's arguments on
# with quotes of its own, so a quoted /d:"..." reaches the engine as typed
# only through the interpreter. On Windows such a batch would be UTF-8 behind
# "chcp 65001"; Wine's interpreter reads every batch in the OEM code page
# (437) whatever its chcp line says, so the batch is written in that.
# $e2e_exit gets the exit code.
hostile_run() {
  local bat=$e2e_dir/out/run.bat
  printf '@%s\r\n' "${1//%/%%}" | iconv -f UTF-8 -t CP437 > "$bat" || e2e_fail "no code page 437 form of $1"
  set +e
  (cd "$e2e_dir/out" && timeout 150 wine cmd.exe /c "Z:${bat//\//\\}" >"$e2e_dir/out/wine.log" 2>&1)
  e2e_exit=$?
  set -e
  if [ "$e2e_exit" -eq 124 ]; then e2e_fail "$1 did not end (a box left open?)"; fi
  # The self-removal batch runs after the uninstaller has exited; the
  # registry reaches the disk when the server ends.
  wineserver -w >/dev/null 2>&1 || true
}

# Only ASCII names: the engine's own batches are UTF-8 behind "chcp 65001"
# for any other name, which Wine's interpreter misreads (see above). For
# those the checks that need a batch to run are left out; the batches' text
# is checked on the host.
hostile_batches_run() { ! printf '%s' "$1" | LC_ALL=C grep -q '[^ -~]'; }

run_case() {
  # Wine hands the command line to the program in the host's character set.
  export LC_ALL=C.UTF-8
  local project=$e2e_dir/out/tolvarine.toml
  cat > "$project" <<TOML
[product]
name = "E2E Hostile"
version = "1.0"

[uninstall]
file_name = "Uninstall.exe"
subfolder = "Un\\\\Data"

[batch]
post_installation = "set InstallDir> C:\\\\hostile_set.txt"

[options]
uninstall_support = true

[[files]]
source = "$e2e_here/projects/uninstall_basic/files/app.txt"

[[files]]
source = "$e2e_here/projects/uninstall_basic/files/sub/data.txt"
destination = "%InstallDir%\\\\docs\\\\"
TOML
  e2e_build_file "$project"
  local key="$un_uninstall_key\\E2E Hostile"
  local name folder quiet set_file=$WINEPREFIX/drive_c/hostile_set.txt
  for name in "${hostile_names[@]}"; do
    folder="C:\\$name"
    rm -f "$set_file"
    hostile_run "\"Z:${e2e_setup//\//\\}\" /a /d:\"$folder\""
    e2e_expect_exit 1
    e2e_expect_bytes "$folder\\app.txt" uninstall_basic/files/app.txt
    e2e_expect_bytes "$folder\\docs\\data.txt" uninstall_basic/files/sub/data.txt
    [ ! -e "$(e2e_unix 'C:\Q Windows_NT y')" ] || e2e_fail "$name: the folder was expanded again"
    # The batch's SET line gave the variable the folder as it is. (It is read
    # back with "set", which prints it unchanged: Wine's interpreter, unlike
    # Windows', expands a variable's value once more where a command uses it.)
    if hostile_batches_run "$name"; then
      local set_lines
      set_lines=$(tr -d '\r' < "$set_file" 2>/dev/null || echo missing)
      [ "$set_lines" = "InstallDir=$folder" ] || e2e_fail "$name: the batch saw '$set_lines'"
    fi
    # reg.exe under Wine prints in the OEM code page too.
    quiet=$(un_value "$key" QuietUninstallString | iconv -f CP437 -t UTF-8 || true)
    [ "$quiet" = "\"$folder\\Un\\Data\\Uninstall.exe\" /a /u:\"E2E Hostile\"" ] \
      || { e2e_fail "$name: QuietUninstallString is '$quiet'"; continue; }

    hostile_run "$quiet"
    e2e_expect_exit 0
    e2e_expect_absent "$folder\\app.txt"
    e2e_expect_absent "$folder\\docs"
    un_expect_no_key "$key"
    if hostile_batches_run "$name"; then
      e2e_expect_absent "$folder\\Un\\Data\\Uninstall.exe"
      e2e_expect_absent "$folder"
    else
      # All that is left is what the self-removal batch takes away.
      local left
      left=$(cd "$(e2e_unix "$folder")" 2>/dev/null && find . -mindepth 1 | LC_ALL=C sort | tr '\n' ' ')
      [ "$left" = "./Un ./Un/Data ./Un/Data/Uninstall.exe " ] || e2e_fail "$name: left in the folder: $left"
      rm -rf "$(e2e_unix "$folder")"
    fi
    # Nothing else appeared at the root of the drive either (a folder cut at
    # a command character, or expanded).
    local strays
    strays=$(cd "$WINEPREFIX/drive_c" && ls -A | grep -vxE 'ProgramData|Program Files|Program Files \(x86\)|users|windows|hostile_set\.txt' || true)
    [ -z "$strays" ] || e2e_fail "$name: left at C:\\: $strays"
  done
  rm -f "$set_file"
}
