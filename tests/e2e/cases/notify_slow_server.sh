# A notification server that answers one byte every two seconds, never silent
# long enough for a time-out, cannot hold the installer: the exit waits for
# the request a limited time (the HTTP client's own deadline stops it too), so
# setup.exe /a ends soon after the installation with its usual exit code and
# the product installed, where the exit used to wait minutes for the answer.
# shellcheck source=../uninstall_lib.sh
. "$e2e_here/uninstall_lib.sh"

# shellcheck source=../notify_lib.sh
. "$e2e_here/notify_lib.sh"

run_case() {
  notify_start_server 2
  notify_build_new "E2E Slow Notify" "1.0" "http://127.0.0.1:$notify_port/installed"
  local started=$SECONDS
  e2e_install /a '/d:C:\SlowNotify'
  local took=$((SECONDS - started))
  e2e_expect_exit 1
  [ -f "$(e2e_unix 'C:\SlowNotify\app.txt')" ] || e2e_fail "app.txt not installed"
  # The request's deadline (30 s) and the exit's wait (10 s) with room for
  # Wine's start and the installation itself; only "it ended" is checked.
  [ "$took" -le 90 ] || e2e_fail "setup.exe took $took s"
  grep -q '^GET /installed HTTP/1.1$' "$notify_server_log" || e2e_fail "no notification request: $(cat "$notify_server_log")"
  notify_stop_server
}
