# Quiet mode with a running application the script asks the user to close:
# the Retry/Cancel question is logged and answered Cancel, and the run ends
# with 1602 before anything is written. Wine's Notepad stands in for the
# product's running application.
# shellcheck source=../quiet_lib.sh
. "$e2e_here/quiet_lib.sh"

run_case() {
  e2e_need_display_and "${TV_E2E_BUILD:-}/tools/uidriver/uidriver.exe"
  local project=$e2e_dir/out/tolvarine.toml
  cat > "$project" <<TOML
[product]
name = "Close Me"
version = "1.0"

[[files]]
source = "$e2e_here/projects/one_file/files/tool.dat"

[[close_applications]]
window_class = "Notepad"
window_title = ""
application = "Notepad"
action = 2
phase_mask = 255
TOML
  e2e_build_file "$project"
  wine notepad >/dev/null 2>&1 &
  local notepad=$!
  stop_notepad() { kill "$notepad" 2>/dev/null || true; wait "$notepad" 2>/dev/null || true; }
  e2e_after_install=stop_notepad
  # The window opens a while after the process starts, longer on a loaded
  # machine: wait until the display shows it (Wine gives each top-level
  # window an X window named by its title).
  local waited
  for waited in $(seq 1 60); do
    xwininfo -root -tree 2>/dev/null | e2e_match -s ' - Notepad"' && break
    sleep 0.5
  done
  [ "$waited" -lt 60 ] || e2e_fail "Notepad's window did not open"
  quiet_install '/q /d:C:\Closed /log:C:\close.log'
  e2e_expect_exit 1602
  e2e_expect_absent 'C:\Closed\tool.dat'
  quiet_expect_log 'C:\close.log' 1602
  e2e_expect_contains 'C:\close.log' 'Answer: Cancel (quiet mode)'
  e2e_expect_contains 'C:\close.log' 'Outcome: cancelled, exit code 1602'
}
