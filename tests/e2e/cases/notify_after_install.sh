# The completion notification after a new installation: the script's
# "[notify] new" address with its version, requested before the engine ends.
# shellcheck source=../uninstall_lib.sh
. "$e2e_here/uninstall_lib.sh"

# shellcheck source=../notify_lib.sh
. "$e2e_here/notify_lib.sh"

run_case() {
  notify_start_server
  notify_build_new "E2E Notify" "4.0 rc/2" "http://127.0.0.1:$notify_port/installed?v=%Version%"
  e2e_install /a '/d:C:\NotifyNew'
  e2e_expect_exit 1
  local requests
  requests=$(cat "$notify_server_log")
  [ "$requests" = "GET /installed?v=4.0%20rc%2F2 HTTP/1.1" ] || e2e_fail "notification requests: '$requests'"
  notify_stop_server
}
