# Helpers of the quiet-mode cases, over lib.sh: a run that must end within
# 30 s with no dialog ever shown, and checks of the run log it wrote.
#
# Wine hands a Windows exit code to the Linux side cut to its low 8 bits
# (1618 arrives as 82), where Windows keeps all 32: each run goes through a
# batch file that writes cmd's %ERRORLEVEL%, the code as Windows sees it.

# Runs the batch file $e2e_dir/out/run.bat and reads the code it wrote.
quiet_run_batch() {
  local out=$e2e_dir/out
  printf '@echo %%ERRORLEVEL%%> "Z:%s"\r\n' "${out//\//\\}\\code.txt" >> "$out/run.bat"
  rm -f "$out/code.txt"
  quiet_watch_start "$1"
  set +e
  (cd "$out" && timeout 30 wine cmd /c "Z:${out//\//\\}\\run.bat" >"$out/wine.log" 2>&1)
  e2e_exit=$?
  set -e
  quiet_watch_stop "$1"
  if [ "$e2e_exit" -eq 124 ]; then
    e2e_fail "$(head -1 "$out/run.bat") did not end within 30 s"
  elif [ -f "$out/code.txt" ]; then
    e2e_exit=$(tr -d '\r\n ' < "$out/code.txt")
  else
    e2e_fail "the batch wrote no exit code"
  fi
}

# A dialog of the program while it runs is a failure: the watcher answers it
# with OK (so the run is not held) and the case fails on what it saw.
quiet_watch_start() {
  local driver=${TV_E2E_BUILD:-}/tools/uidriver/uidriver.exe
  quiet_watch_pid=
  : > "$e2e_dir/out/watch-$1.txt"
  if [ -f "$driver" ] && [ -n "${DISPLAY:-}" ]; then
    timeout 60 wine "$driver" --exe "$1" --press OK --loop --timeout 40 >"$e2e_dir/out/watch-$1.txt" 2>&1 &
    quiet_watch_pid=$!
  fi
}

quiet_watch_stop() {
  if [ -n "$quiet_watch_pid" ]; then
    kill "$quiet_watch_pid" 2>/dev/null || true
    wait "$quiet_watch_pid" 2>/dev/null || true
  fi
  if grep -q '^dialog:' "$e2e_dir/out/watch-$1.txt"; then
    e2e_fail "a window was shown in quiet mode: $(tr '\n' '|' < "$e2e_dir/out/watch-$1.txt")"
  fi
}

# Runs setup.exe with the argument text as typed at a Windows prompt (through
# a batch file, so its quotes reach the engine unchanged); $e2e_exit gets the
# exit code. A quiet run waits for nobody, so 30 s is plenty.
#   quiet_install 'ARGUMENTS'
quiet_install() {
  local out=$e2e_dir/out
  printf '@"Z:%s" %s\r\n' "${e2e_setup//\//\\}" "$1" > "$out/run.bat"
  quiet_run_batch setup.exe
  if [ -n "${e2e_after_install:-}" ]; then "$e2e_after_install"; fi
  wineserver -w >/dev/null 2>&1 || true
}

# Runs a registered command line as Windows would (through a batch file, so
# its quotes reach the program unchanged), watching its program for dialogs.
#   quiet_run_registered COMMANDLINE
quiet_run_registered() {
  local out=$e2e_dir/out exe=${1#\"}
  exe=${exe%%\"*}
  exe=$(basename "${exe//\\//}")
  printf '@%s\r\n' "$1" > "$out/run.bat"
  quiet_run_batch "$exe"
  wineserver -w >/dev/null 2>&1 || true
}

# The run log: UTF-8 with a byte order mark, CR LF lines, and its last entry
# the outcome with the exit code.
#   quiet_expect_log WINDOWS_PATH EXIT_CODE
quiet_expect_log() {
  local file
  file=$(e2e_unix "$1")
  if [ ! -f "$file" ]; then e2e_fail "no run log $1"; return; fi
  [ "$(head -c 3 "$file" | od -An -tx1 | tr -d ' \n')" = efbbbf ] || e2e_fail "$1 does not begin with the UTF-8 BOM"
  if grep -q $'[^\r]$' "$file"; then e2e_fail "$1 has a line without CR LF"; fi
  iconv -f UTF-8 -t UTF-8 "$file" >/dev/null 2>&1 || e2e_fail "$1 is not UTF-8"
  e2e_expect_line "$1" 1 $'^\xEF\xBB\xBF[0-9:.]+ Command line: '
  e2e_expect_line "$1" 2 '^[0-9:.]+ Engine version: 31\.0\.1'
  e2e_expect_line "$1" '$' "^[0-9:.]+ Outcome: .*, exit code $2\$"
}
