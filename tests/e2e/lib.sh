# The end-to-end scenario: a project folder built by our builder into
# setup.exe, run under Wine in a prefix of its own, then checked on disk and in
# the prefix's registry. Sourced by run-case.sh; a case script defines
# `run_case`, which calls the helpers below.
#
# Inputs (environment): TV_TOLVARINE (host builder), TV_ENGINE (engine.exe),
# TV_E2E_WORK (a folder for this run's prefixes and outputs).

e2e_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
e2e_source=$(cd "$e2e_here/../.." && pwd)
e2e_failures=0

e2e_fail() {
  echo "FAIL: $*" >&2
  e2e_failures=$((e2e_failures + 1))
}

# Sets up the case's own folder and prefix; removed again when the case ends,
# whatever its result.
e2e_begin() {
  local name=$1
  if [ ! -x "${TV_TOLVARINE:-}" ] || [ ! -f "${TV_ENGINE:-}" ]; then
    echo "SKIP: the host builder (${TV_TOLVARINE:-unset}) or the engine (${TV_ENGINE:-unset}) is not built"
    exit 77
  fi
  e2e_dir=${TV_E2E_WORK:-$e2e_source/build/e2e}/$name
  rm -rf "$e2e_dir"
  mkdir -p "$e2e_dir/out"
  export WINEPREFIX=$e2e_dir/prefix
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  # Local time is UTC inside the case, so record dates read the same on
  # every build machine.
  export TZ=UTC
  # The shared session's display, if one is up (message boxes need one).
  local env_file=${TV_WINE_ROOT:-$e2e_source/build/wine}/session.env
  if [ -z "${DISPLAY:-}" ] && [ -f "$env_file" ]; then
    DISPLAY=$(sed -n "s/^export DISPLAY='\(.*\)'$/\1/p" "$env_file")
    export DISPLAY
  fi
  trap e2e_end EXIT
  bash "$e2e_source/tests/wine/session.sh" fresh "$WINEPREFIX" || { echo "FAIL: no prefix"; exit 1; }
}

e2e_end() {
  local code=$?
  WINEPREFIX=$WINEPREFIX wineserver -k >/dev/null 2>&1 || true
  WINEPREFIX=$WINEPREFIX wineserver -w >/dev/null 2>&1 || true
  # TV_E2E_KEEP=1 leaves the prefix and outputs for a look after a failure.
  if [ "${TV_E2E_KEEP:-0}" != 1 ]; then rm -rf "$e2e_dir"; fi
  if [ "$code" -eq 0 ] && [ "$e2e_failures" -gt 0 ]; then code=1; fi
  [ "$code" -eq 0 ] && echo "PASS"
  exit "$code"
}

# Skips the case unless every named program of the build tree exists and a
# display is up (cases that answer the engine's windows through the UI driver).
e2e_need_display_and() {
  local program
  for program in "$@"; do
    if [ ! -f "$program" ]; then echo "SKIP: needs $program and a display"; exit 77; fi
  done
  if [ -z "${DISPLAY:-}" ]; then echo "SKIP: needs a display"; exit 77; fi
}

# The wizard cases: the UI driver of the build tree in $e2e_driver (the case is
# skipped without it, the further named programs, or a display); the
# project's text from stdin, with the one-file project's tool.dat as its
# files, written to $e2e_dir/out/NAME.toml and built into setup.exe; setup.exe
# started in the background; one window answered at a time; the end awaited.
e2e_wizard_driver() {
  e2e_driver=${TV_E2E_BUILD:-}/tools/uidriver/uidriver.exe
  e2e_need_display_and "$e2e_driver" "$@"
}

e2e_wizard_project() {
  local project=$e2e_dir/out/$1.toml
  { cat; printf '\n[[files]]\nsource = "%s"\n' "$e2e_here/projects/one_file/files/tool.dat"; } > "$project"
  e2e_build_file "$project"
}

# e2e_wizard_start SECONDS [ARGUMENTS...]: cut off after SECONDS.
e2e_wizard_start() {
  set +e
  (cd "$e2e_dir/out" && timeout "$1" wine "$e2e_setup" "${@:2}" >"$e2e_dir/out/wine.log" 2>&1) &
  e2e_setup_pid=$!
}

# e2e_wizard_answer FILE [DRIVER ARGUMENTS...]: the next window that matches,
# listed into $e2e_dir/out/FILE and answered (--timeout may follow to wait
# longer than 40 s).
e2e_wizard_answer() {
  local file=$1
  shift
  timeout 90 wine "$e2e_driver" --exe setup.exe --count 1 --timeout 40 "$@" >"$e2e_dir/out/$file" 2>&1
}

# Leaves setup.exe's exit code in e2e_exit, once Wine has settled.
e2e_wizard_wait() {
  wait "$e2e_setup_pid"
  e2e_exit=$?
  set -e
  wineserver -w >/dev/null 2>&1 || true
}

# What the driver listed into FILE, without CRs.
e2e_wizard_seen() {
  tr -d '\r' < "$e2e_dir/out/$1"
}

# Runs $e2e_setup interactively in $e2e_dir/out while the UI driver DRIVER
# answers every page with its OK button (id 1001) until a page without one
# (the progress page); the pages it listed go to $e2e_dir/out/pages.txt. Then
# the driver, with the further arguments, presses the window that follows
# once it shows, and what it listed of that is appended to the file END.
# Leaves setup.exe's exit code in e2e_exit, once Wine has settled.
e2e_ui_install() {
  local driver=$1 end=$2
  shift 2
  local out=$e2e_dir/out
  set +e
  (cd "$out" && timeout 150 wine "$e2e_setup" >"$out/wine.log" 2>&1) &
  local setup=$!
  timeout 120 wine "$driver" --exe setup.exe --press id:1001 --loop --timeout 90 >"$out/pages.txt" 2>&1
  local i
  for i in $(seq 1 60); do
    timeout 60 wine "$driver" --exe setup.exe "$@" --count 1 --timeout 20 >"$out/last.txt" 2>&1
    cat "$out/last.txt" >> "$end"
    grep -q '^pressed:' "$out/last.txt" && break
    sleep 0.5
  done
  wait "$setup"
  e2e_exit=$?
  set -e
  wineserver -w >/dev/null 2>&1 || true
}

# A Windows path of the prefix ("C:\Program Files (x86)\X") as a Linux path.
e2e_unix() {
  local p=${1//\\//}
  local drive=${p:0:1}
  echo "$WINEPREFIX/drive_${drive,,}${p:2}"
}

# Builds the project folder tests/e2e/projects/NAME (its tolvarine.toml) into
# $e2e_dir/out/setup.exe; further arguments go to tolvarine build.
e2e_build() {
  local project=$e2e_here/projects/$1/tolvarine.toml
  e2e_setup=$e2e_dir/out/setup.exe
  "$TV_TOLVARINE" build "$project" --engine "$TV_ENGINE" -o "$e2e_setup" "${@:2}" >/dev/null \
    || { echo "FAIL: tolvarine build $project"; exit 1; }
}

# Builds a project file that the case wrote itself (for sources that only
# exist in the build tree); further arguments go to tolvarine build.
e2e_build_file() {
  e2e_setup=$e2e_dir/out/setup.exe
  "$TV_TOLVARINE" build "$1" --engine "$TV_ENGINE" -o "$e2e_setup" "${@:2}" >/dev/null \
    || { echo "FAIL: tolvarine build $1"; exit 1; }
}

# Runs a Windows program of the prefix (reg.exe and the like) and waits.
e2e_wine() {
  timeout 120 wine "$@" >/dev/null 2>&1
}

# Runs setup.exe with the given arguments; $e2e_exit gets the exit code. A
# run that shows a box nobody answers is cut off after two minutes.
e2e_install() {
  set +e
  (cd "$e2e_dir/out" && timeout 120 wine "$e2e_setup" "$@" >"$e2e_dir/out/wine.log" 2>&1)
  e2e_exit=$?
  set -e
  if [ "$e2e_exit" -eq 124 ]; then e2e_fail "setup.exe $* did not end (a box left open?)"; fi
  # A case that left a program of its own running ends it here ($e2e_after_install).
  if [ -n "${e2e_after_install:-}" ]; then "$e2e_after_install"; fi
  # The registry reaches system.reg when the server ends.
  wineserver -w >/dev/null 2>&1 || true
}

e2e_expect_exit() {
  [ "$e2e_exit" -eq "$1" ] || e2e_fail "exit code $e2e_exit, expected $1"
}

# The installed file holds exactly the bytes of the project's source file.
e2e_expect_bytes() {
  local windows=$1 source=$e2e_here/projects/$2
  local file
  file=$(e2e_unix "$windows")
  if [ ! -f "$file" ]; then e2e_fail "missing $windows"; return; fi
  cmp -s "$file" "$source" || e2e_fail "$windows differs from $2"
}

e2e_expect_absent() {
  [ ! -e "$(e2e_unix "$1")" ] || e2e_fail "$1 should not exist"
}

# Last-write time as "YYYY-MM-DD HH:MM:SS" (UTC).
e2e_expect_date() {
  local file got
  file=$(e2e_unix "$1")
  got=$(date -u -r "$file" '+%Y-%m-%d %H:%M:%S' 2>/dev/null || echo missing)
  [ "$got" = "$2" ] || e2e_fail "$1 dated $got, expected $2"
}

# Read-only shows on the Linux side as a file without write bits.
e2e_expect_read_only() {
  local mode
  mode=$(stat -c %A "$(e2e_unix "$1")" 2>/dev/null || echo missing)
  case "$mode" in
    -r-?r-?r-?) ;;
    *) e2e_fail "$1 has mode $mode, expected read-only" ;;
  esac
}

# The text file (CR LF lines) without its CRs, for line checks.
# grep -q stops reading at the first match; under pipefail the writer of a
# longer text then dies of SIGPIPE and a match counts as a miss. This reads
# the whole input and only throws the output away.
e2e_match() {
  grep "$@" >/dev/null
}

e2e_lines() {
  tr -d '\r' < "$(e2e_unix "$1")"
}

# Every line ends in CR LF.
e2e_expect_crlf() {
  local file
  file=$(e2e_unix "$1")
  if [ ! -f "$file" ]; then e2e_fail "missing $1"; return; fi
  if grep -q $'[^\r]$' "$file" || e2e_match -sx '' "$file"; then e2e_fail "$1 has a line without CR LF"; fi
}

# Line N (1-based) of a text file matches the extended regular expression.
e2e_expect_line() {
  local windows=$1 n=$2 pattern=$3 line
  line=$(e2e_lines "$windows" | sed -n "${n}p")
  [[ "$line" =~ $pattern ]] || e2e_fail "$windows line $n is '$line', expected /$pattern/"
}

e2e_expect_contains() {
  e2e_lines "$1" | e2e_match -sF -- "$2" || e2e_fail "$1 lacks '$2'"
}

e2e_expect_lacks() {
  if e2e_lines "$1" | e2e_match -sF -- "$2"; then e2e_fail "$1 holds '$2'"; fi
}

# Checks the Install.LOG header block of a first run.
#   e2e_expect_log_header LOG PRODUCT TYPE LOCATION VERSION [OVERWRITTEN]
e2e_expect_log_header() {
  local log=$1 product=$2 type=$3 location=$4 version=$5 previous=${6:-}
  local n=1
  e2e_expect_line "$log" $n "^Installation log for: ${product}\$"; n=$((n + 1))
  e2e_expect_line "$log" $n '^Install date: [0-9]{1,2}-[A-Z][a-z]{2}-[0-9]{4} [0-9]{1,2}:[0-9]{2}:[0-9]{2}[ap]$'; n=$((n + 1))
  e2e_expect_line "$log" $n "^Install type: ${type}\$"; n=$((n + 1))
  e2e_expect_line "$log" $n "^Install location: $(e2e_regex "$location")\$"; n=$((n + 1))
  e2e_expect_line "$log" $n '^Installer version: 31\.0\.1$'; n=$((n + 1))
  e2e_expect_line "$log" $n "^Product version: $(e2e_regex "$version")\$"; n=$((n + 1))
  if [ -n "$previous" ]; then
    e2e_expect_line "$log" $n "^Overwriting version: $(e2e_regex "$previous")\$"; n=$((n + 1))
  fi
  e2e_expect_line "$log" $n '^Operating system: Windows '; n=$((n + 1))
  e2e_expect_line "$log" $n '^$'
}

e2e_regex() {
  printf '%s' "$1" | sed 's/[][\\.^$*+?(){}|]/\\&/g'
}

# Seeds the product's Uninstall key in the 32-bit view, as an earlier
# installation's registration leaves it: e2e_seed_uninstall KEY NAME=VALUE...
e2e_seed_uninstall() {
  local key="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$1"
  shift
  local pair
  for pair in "$@"; do
    e2e_wine 'C:\windows\syswow64\reg.exe' add "$key" /v "${pair%%=*}" /d "${pair#*=}" /f \
      || e2e_fail "reg add $key ${pair%%=*}"
  done
}

# For the mutex cases: builds the "mutex" project and starts a first
# installation into C:\First that holds the mutex "Tolvarine GCS" while its
# batch waits for C:\MutexRelease.txt. Returns 1 (with the case failed) when
# that batch is not reached; otherwise the next e2e_install releases it.
e2e_hold_mutex() {
  e2e_build mutex
  local started
  started=$(e2e_unix 'C:\MutexStarted.txt')
  e2e_mutex_release=$(e2e_unix 'C:\MutexRelease.txt')
  (
    code=0
    cd "$e2e_dir/out" && timeout 120 wine "$e2e_setup" /a '/d:C:\First' >/dev/null 2>&1 || code=$?
    echo "$code" > "$e2e_dir/out/first.code"
  ) &
  e2e_mutex_first=$!
  local i
  for i in $(seq 1 300); do [ -f "$started" ] && break; sleep 0.1; done
  if [ ! -f "$started" ]; then
    touch "$e2e_mutex_release"
    e2e_fail "the first installation did not reach its batch"
    return 1
  fi
  e2e_release_mutex() { touch "$e2e_mutex_release"; wait "$e2e_mutex_first" || true; }
  e2e_after_install=e2e_release_mutex
}

# The first installation of e2e_hold_mutex went on to the end.
e2e_expect_mutex_holder_done() {
  [ "$(cat "$e2e_dir/out/first.code" 2>/dev/null)" = 1 ] \
    || e2e_fail "the first installation ended with $(cat "$e2e_dir/out/first.code" 2>/dev/null)"
  e2e_expect_bytes 'C:\First\tool.dat' one_file/files/tool.dat
}
