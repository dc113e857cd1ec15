# Helpers of the uninstallation cases, over lib.sh: the registration, the
# uninstaller copy, runs answered through the UI driver, registry checks.

un_uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
# The 32-bit registry tool: the uninstaller works in the 32-bit view.
un_reg='C:\windows\syswow64\reg.exe'

un_driver() {
  local driver=${TV_E2E_BUILD:-}/tools/uidriver/uidriver.exe
  if [ ! -f "$driver" ]; then echo "SKIP: tools/uidriver is not built"; exit 77; fi
  echo "$driver"
}

# The key (and with a second argument, that value) exists in the 32-bit view.
un_key_exists() {
  if [ $# -gt 1 ]; then
    timeout 60 wine "$un_reg" query "$1" /v "$2" >/dev/null 2>&1
  else
    timeout 60 wine "$un_reg" query "$1" >/dev/null 2>&1
  fi
}

un_expect_key() { un_key_exists "$@" || e2e_fail "registry: $* is missing"; }
un_expect_no_key() { if un_key_exists "$@"; then e2e_fail "registry: $* should be gone"; fi; }

un_reg_add() {
  local key=$1 name=$2 data=$3
  e2e_wine "$un_reg" add "$key" /v "$name" /d "$data" /f || e2e_fail "reg add $key $name"
}

# The registration an installation leaves, where the installation did not
# write it (yet): InstallLocation and the options the uninstaller reads.
#   un_register NAME FOLDER [VALUE=DATA...]
un_register() {
  local name=$1 folder=$2
  shift 2
  local key="$un_uninstall_key\\$name"
  if ! un_key_exists "$key" InstallLocation; then
    un_reg_add "$key" InstallLocation "$folder"
    un_reg_add "$key" DisplayName "$name"
    un_reg_add "$key" ProductFlags 4
  fi
  local pair
  for pair in "$@"; do un_reg_add "$key" "${pair%%=*}" "${pair#*=}"; done
}

# The uninstaller as the installation leaves it: a copy of the setup program
# inside the installation folder (the registration's copy when it wrote one).
#   un_place_uninstaller FOLDER [NAME]  -> $un_program (Windows path)
un_place_uninstaller() {
  local folder=$1 registered
  registered=$(un_value "$un_uninstall_key\\${2:-E2E Uninstall}" UninstallString)
  registered=${registered#\"}
  registered=${registered%%\"*}
  if [ -n "$registered" ] && [ -f "$(e2e_unix "$registered")" ]; then
    un_program=$registered
    return
  fi
  un_program="$folder\\uninstall.exe"
  cp "$e2e_setup" "$(e2e_unix "$un_program")"
}

# Runs a command line as Windows runs a registered one (through a batch
# file, so its quotes reach the program unchanged), answering COUNT boxes
# with PRESS, a comma-separated list (one button per box, in order); the
# boxes' texts go to $e2e_dir/out/dialogs.txt. PRESS "-": no box is
# expected, and one that shows is a failure (and closed with OK).
#   un_run PRESS|- COMMANDLINE
un_run() {
  local press=$1
  shift
  local exe_path=${1#\"}
  exe_path=${exe_path%%\"*}
  local out=$e2e_dir/out
  : > "$out/dialogs.txt"
  local driver exe driver_pid=
  driver=$(un_driver)
  exe=$(basename "${exe_path//\\//}")
  set +e
  printf '@%s\r\n' "$1" > "$out/run.bat"
  (cd "$out" && timeout 150 wine cmd /c "Z:${out//\//\\}\\run.bat" >"$out/wine.log" 2>&1) &
  local pid=$!
  if [ "$press" != - ]; then
    local button
    for button in ${press//,/ }; do
      timeout 120 wine "$driver" --exe "$exe" --press "$button" --count 1 --timeout 60 >>"$out/dialogs.txt" 2>&1
    done
  else
    # Waits a while for a box that should not come.
    timeout 60 wine "$driver" --exe "$exe" --press OK --timeout 20 >"$out/dialogs.txt" 2>&1
    driver_pid=none
  fi
  wait "$pid"
  e2e_exit=$?
  if [ -n "$driver_pid" ]; then
    if grep -q '^dialog:' "$out/dialogs.txt"; then
      e2e_fail "unexpected box: $(tr '\n' '|' < "$out/dialogs.txt")"
    fi
  fi
  set -e
  if [ "$e2e_exit" -eq 124 ]; then e2e_fail "$* did not end (a box left open?)"; fi
  # The self-removal batch runs after the program: wait for it, and for the
  # registry to reach the disk (UN_NO_WAIT=1: a helper process of the case
  # is still running, the case waits itself).
  if [ "${UN_NO_WAIT:-0}" != 1 ]; then wineserver -w >/dev/null 2>&1 || true; fi
}

un_expect_dialog_text() {
  tr -d '\r' < "$e2e_dir/out/dialogs.txt" | e2e_match -sF -- "$1" \
    || e2e_fail "no box said '$1' (boxes: $(tr '\n' '|' < "$e2e_dir/out/dialogs.txt"))"
}

e2e_expect_present() {
  [ -e "$(e2e_unix "$1")" ] || e2e_fail "$1 should still exist"
}

# The data of a value in the 32-bit view, as reg.exe prints it (empty when
# the value is missing).
un_value() {
  timeout 60 wine "$un_reg" query "$1" /v "$2" 2>/dev/null | tr -d '\r' \
    | sed -n "s/^ *$(e2e_regex "$2") \{1,\}REG_[A-Z_]* \{1,\}//p" | head -1
}

# What a round trip compares: every file and folder of drive C: and every
# key and value of the registry files, without the times Wine stamps on keys.
# Left out are the keys that Wine itself rewrites whenever a prefix starts
# programs, which Windows keeps unchanged and no installer touches:
# - System\CurrentControlSet\Control\Class and ...\Enum: the display and
#   monitor devices Wine enumerates again at each start (driver dates,
#   device property times, the class names it writes back);
# - Software\Microsoft\Windows NT\CurrentVersion\NetworkCards: written
#   and dropped with the network adapters Wine finds at each start;
# - HKEY_CURRENT_USER\Console: the console defaults Wine's console host
#   creates the first time a console program (here cmd.exe, which runs the
#   self-removal batch) starts; on Windows the key is always there.
un_residue_sections='^\[(Console|Software\\\\(Wow6432Node\\\\)?Microsoft\\\\Windows NT\\\\CurrentVersion\\\\NetworkCards|System\\\\CurrentControlSet\\\\(Control\\\\Class|Enum))(\\\\.*)?\]'

un_snapshot() {
  local out=$1
  (cd "$WINEPREFIX/drive_c" && find . -mindepth 1 | LC_ALL=C sort) > "$out.files"
  local hive
  : > "$out.registry"
  for hive in system.reg user.reg userdef.reg; do
    [ -f "$WINEPREFIX/$hive" ] || continue
    sed -e '/^#time=/d' -e 's/^\(\[.*\]\) [0-9]*$/\1/' "$WINEPREFIX/$hive" \
      | UN_SKIP=$un_residue_sections awk '/^\[/ { drop = ($0 ~ ENVIRON["UN_SKIP"]) } !drop' \
      | sed "s|^|$hive: |" >> "$out.registry"
  done
  cat "$out.files" "$out.registry" > "$out"
}

# What the uninstallations that meet a held file share, the file in the
# installation folder or in a subfolder of it. un_locked_install installs
# uninstall_basic with /a into FOLDER and registers it as "E2E Uninstall".
#   un_locked_install FOLDER
un_locked_name="E2E Uninstall"
un_locked_install() {
  local folder=$1
  un_holder=${TV_E2E_BUILD:-}/tests/file/file_test_holder.exe
  if [ ! -f "$un_holder" ]; then echo "SKIP: tests/file's file_test_holder.exe is not built"; exit 77; fi
  e2e_build uninstall_basic
  e2e_install /a "/d:$folder"
  un_register "$un_locked_name" "$folder"
  un_place_uninstaller "$folder"
}

# After un_locked_install, FILE (relative to FOLDER) is held open while the product is uninstalled:
# the warning names it, it stays with its bytes (those of
# uninstall_basic/files/SOURCE), the rewritten Uninstall.DAT lists it first,
# and the registration and the uninstaller remain. $un_held is 1 when the
# file could be held at all (the case ends otherwise).
#   un_locked_first_run FOLDER FILE SOURCE
un_locked_first_run() {
  local folder=$1 file=$2 source=$3
  un_held=0
  local unix held
  unix=$(e2e_unix "$folder")
  held=$(e2e_unix "$folder\\$file")

  wine "$un_holder" "$folder\\$file" "$folder\\ready" >/dev/null 2>&1 &
  local holder_pid=$!
  local i
  for i in $(seq 1 200); do [ -e "$unix/ready" ] && break; sleep 0.1; done
  [ -e "$unix/ready" ] || { e2e_fail "the holder did not start"; return; }
  rm -f "$unix/ready"
  un_held=1

  # Yes to the question, OK to the warning.
  UN_NO_WAIT=1 un_run Yes,OK "\"$un_program\" /u:\"$un_locked_name\""
  touch "$held.release"
  wait "$holder_pid" || true
  rm -f "$held.release"
  wineserver -w >/dev/null 2>&1 || true
  e2e_expect_exit 0
  un_expect_dialog_text "$folder\\$file"
  e2e_expect_bytes "$folder\\$file" "uninstall_basic/files/$source"
  e2e_expect_line "$folder\\Uninstall.DAT" 1 "^$(e2e_regex "$folder\\$file")\$"
  un_expect_key "$un_uninstall_key\\$un_locked_name" InstallLocation
  e2e_expect_present "$un_program"
}

# The second uninstallation, with the file free, removes it and the
# installation folder, and the registration goes.
#   un_locked_second_run FOLDER FILE
un_locked_second_run() {
  local folder=$1 file=$2
  un_run - "\"$un_program\" /a /u:\"$un_locked_name\""
  e2e_expect_exit 0
  e2e_expect_absent "$folder\\$file"
  e2e_expect_absent "$folder"
  un_expect_no_key "$un_uninstall_key\\$un_locked_name"
}
