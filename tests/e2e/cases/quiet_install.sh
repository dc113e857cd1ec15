# Quiet mode (/q) with a log file in a folder that does not exist yet (C:\t):
# exit code 0, no window, and a log that tells the story (UTF-8 with a BOM:
# the command line, the engine version, the phases, the file with its rule,
# the registry changes, the outcome). Install.LOG is written as without /q. A
# second run without /log: keeps its log in a folder of its own under the
# temporary folder.
# shellcheck source=../quiet_lib.sh
. "$e2e_here/quiet_lib.sh"

run_case() {
  e2e_build one_file
  quiet_install '/q /log:"C:\t\s.log"'
  e2e_expect_exit 0
  local folder='C:\Program Files (x86)\One File' log='C:\t\s.log'
  e2e_expect_bytes "$folder\\tool.dat" one_file/files/tool.dat
  e2e_expect_log_header "$folder\\Install.LOG" "One File" New "$folder" 1.2.3
  quiet_expect_log "$log" 0
  e2e_expect_contains "$log" 'Command line: /q /log:"C:\t\s.log"'
  e2e_expect_contains "$log" 'Engine version: 31.0.1 (quiet mode)'
  e2e_expect_contains "$log" 'Phase: files'
  e2e_expect_contains "$log" 'Phase: uninstaller and registration'
  e2e_expect_contains "$log" "File written: $folder\\tool.dat (written: the record's kind has no replacement rule)"
  e2e_expect_contains "$log" 'Registry value written: HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall\One File "DisplayName"'
  e2e_expect_contains "$log" 'Outcome: completed, exit code 0'
  e2e_expect_lacks "$log" 'Message box'

  # Again without /log: the log goes to a new folder under %Temp%, named after
  # the product; the earlier installation is found and written over.
  quiet_install /q
  e2e_expect_exit 0
  local found
  found=$(find "$WINEPREFIX/drive_c/users" -path '*/Temp/TvLog*/One File Setup *.log' 2>/dev/null | head -1)
  if [ -z "$found" ]; then
    e2e_fail "no default run log under %Temp%"
  else
    [ "$(head -c 3 "$found" | od -An -tx1 | tr -d ' \n')" = efbbbf ] || e2e_fail "the default log has no BOM"
    tr -d '\r' < "$found" | e2e_match -s 'Outcome: completed, exit code 0$' || e2e_fail "the default log lacks the outcome"
  fi
}
