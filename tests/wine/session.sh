#!/usr/bin/env bash
# The shared Wine session of a test run.
#
#   session.sh start   boot (or reuse) the template prefix, copy it to the run's
#                      prefix, start Xvfb when there is no display and a
#                      persistent wineserver; write their pids to the state file
#   session.sh stop    end the wineserver and Xvfb that "start" started, by pid
#   session.sh env     print the variables a Wine process of this run needs
#   session.sh fresh DIR   copy the booted template to DIR (one prefix per test)
#
# State lives in $TV_WINE_ROOT (default: build/wine under the source tree).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=${TV_WINE_ROOT:-$(cd "$here/../.." && pwd)/build/wine}
template=$root/template
prefix=$root/prefix
state=$root/session.env
mkdir -p "$root"

export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEARCH=${WINEARCH:-win64}

# A prefix is 1.3 GB, nearly all of it the DLLs and programs Wine puts in the
# system folders, which nothing writes to once booted. Those are hard-linked,
# everything else (registry files, ini files, user folders) is copied, so a
# prefix per test costs about 30 MB of disk instead of the whole size.
linked_binaries='\./drive_c/windows/(system32|syswow64|winsxs)/.*\.(dll|exe|sys|drv|ocx|cpl|acm|ax|tlb|com|ds|tsp|msstyles|mui|nls|ttf|ttc|fon)'

copy_prefix() {
  local from=$1 to=$2
  rm -rf "$to"
  cp -al "$from" "$to"
  (cd "$to" && find . -type f -regextype posix-extended ! -regex "$linked_binaries" \
      -exec sh -c 'for f; do cp -p "$f" "$f.tvcopy" && mv -f "$f.tvcopy" "$f"; done' sh {} +)
}

# Size and modification time of every linked file: a test that wrote into one
# in place would have changed the template under every later prefix.
binaries_listing() {
  (cd "$template" && find . -type f -regextype posix-extended -regex "$linked_binaries" \
      -printf '%p %s %T@\n' | sort)
}

# The template's own make-up is part of its stamp: a change to it boots again.
wine_version() { echo "$(wine --version 2>/dev/null || echo unknown) unmanaged-windows"; }

# Wine links the user's Desktop, Documents and the like to the host's home
# folders; a test that writes a shortcut there would write into the home of
# whoever runs the tests. The template gets folders of its own instead.
own_user_folders() {
  local link
  for link in "$template"/drive_c/users/*/*; do
    if [ -L "$link" ]; then rm -f "$link" && mkdir -p "$link"; fi
  done
}

boot_template() {
  local stamp=$template/.tv-booted
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$(wine_version) $WINEARCH" ]; then
    if binaries_listing | cmp -s - "$template/.tv-binaries"; then
      own_user_folders
      return 0
    fi
    [ -f "$template/.tv-binaries" ] &&
      echo "session: a system file of the template prefix was written to; booting it again" >&2
  fi
  rm -rf "$template"
  echo "session: booting template prefix (about 20 s)" >&2
  WINEPREFIX=$template wineboot -i >/dev/null 2>&1 || true
  # No window manager runs on the virtual screen, and Wine waits up to 2 s for
  # one whenever a window it lets the manager handle is hidden or minimized;
  # the prefix's windows are left to Wine itself.
  WINEPREFIX=$template wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 || true
  WINEPREFIX=$template wineserver -w
  own_user_folders
  binaries_listing > "$template/.tv-binaries"
  echo "$(wine_version) $WINEARCH" > "$stamp"
}

free_display() {
  local n
  for n in $(seq 90 140); do
    if [ ! -e /tmp/.X11-unix/X$n ] && [ ! -e /tmp/.X$n-lock ]; then
      echo $n
      return 0
    fi
  done
  return 1
}

start() {
  stop_quiet
  # The lock keeps two runs from booting one template at once; it is released
  # before any long-lived process starts, or that process would inherit it.
  exec 9>"$root/.lock"
  flock 9
  boot_template
  copy_prefix "$template" "$prefix"
  exec 9>&-
  local display=${DISPLAY:-} xvfb_pid=""
  if [ -z "$display" ]; then
    local n
    n=$(free_display)
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    display=":$n"
    for _ in $(seq 1 50); do
      [ -e "/tmp/.X11-unix/X$n" ] && break
      sleep 0.1
    done
  fi
  WINEPREFIX=$prefix wineserver -f -p >/dev/null 2>&1 &
  local server_pid=$!
  cat > "$state" <<STATE
export WINEPREFIX='$prefix'
export DISPLAY='$display'
export WINEDEBUG='$WINEDEBUG'
export WINEDLLOVERRIDES='$WINEDLLOVERRIDES'
TV_XVFB_PID='$xvfb_pid'
TV_WINESERVER_PID='$server_pid'
STATE
  # The first process brings up the prefix's services; do it here, not in a test.
  DISPLAY=$display WINEPREFIX=$prefix wine cmd /c exit 0 >/dev/null 2>&1 || true
  echo "session: prefix $prefix, display $display, wineserver $server_pid${xvfb_pid:+, Xvfb $xvfb_pid}"
}

stop_quiet() {
  [ -f "$state" ] || return 0
  # The state file sets DISPLAY and WINEPREFIX too; keep the caller's own.
  local caller_display=${DISPLAY-} caller_had_display=${DISPLAY+x}
  # shellcheck disable=SC1090
  . "$state"
  if [ -n "$caller_had_display" ]; then export DISPLAY=$caller_display; else unset DISPLAY; fi
  if [ -n "${TV_WINESERVER_PID:-}" ] && kill -0 "$TV_WINESERVER_PID" 2>/dev/null; then
    WINEPREFIX=$WINEPREFIX wineserver -k 2>/dev/null || true
    kill "$TV_WINESERVER_PID" 2>/dev/null || true
    wait "$TV_WINESERVER_PID" 2>/dev/null || true
  fi
  if [ -n "${TV_XVFB_PID:-}" ] && kill -0 "$TV_XVFB_PID" 2>/dev/null; then
    kill "$TV_XVFB_PID" 2>/dev/null || true
  fi
  rm -f "$state"
}

case "${1:-}" in
  start) start ;;
  stop) stop_quiet; echo "session: stopped" ;;
  env) cat "$state" ;;
  template)
    exec 9>"$root/.lock"
    flock 9
    boot_template
    exec 9>&-
    echo "$template" ;;
  fresh)
    [ -n "${2:-}" ] || { echo "usage: session.sh fresh DIR" >&2; exit 2; }
    exec 9>"$root/.lock"
    flock 9
    boot_template
    exec 9>&-
    copy_prefix "$template" "$2" ;;
  *) echo "usage: session.sh start|stop|env|template|fresh DIR" >&2; exit 2 ;;
esac
