# The completion notification after a successful uninstallation: the
# registration's NotifyURL, with "%version%" (any case) replaced by the
# percent-encoded DisplayVersion, is requested once; the engine waits for the
# request before it ends with 0. A local HTTP server (python3) receives it.
# shellcheck source=../uninstall_lib.sh
. "$e2e_here/uninstall_lib.sh"

# shellcheck source=../notify_lib.sh
. "$e2e_here/notify_lib.sh"

run_case() {
  notify_start_server
  e2e_build uninstall_basic
  local folder='C:\NotifyApp'
  e2e_install /a "/d:$folder"
  # The registration the installation wrote, with the notification added.
  local name="E2E Uninstall"
  un_register "$name" "$folder" "DisplayVersion=2.5 b/1" \
    "NotifyURL=http://127.0.0.1:$notify_port/removed?v=%VERSION%&again=%version%"
  un_place_uninstaller "$folder" "$name"

  un_run - "\"$un_program\" /a /u:\"$name\""
  e2e_expect_exit 0
  un_expect_no_key "$un_uninstall_key\\$name"
  # The engine waited for the request before it ended.
  local requests
  requests=$(cat "$notify_server_log")
  [ "$requests" = "GET /removed?v=2.5%20b%2F1&again=2.5%20b%2F1 HTTP/1.1" ] ||
    e2e_fail "notification requests: '$requests'"
  notify_stop_server
}
