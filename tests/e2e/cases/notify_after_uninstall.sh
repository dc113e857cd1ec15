# The completion notification after a successful uninstallation: the
# registration's NotifyURL, with "%version%" (any case) replaced by the
# percent-encoded DisplayVersion, is requested once; the engine waits for the
# request before it ends with 0. A local HTTP server (python3) receives it.
# shellcheck source=../uninstall_lib.sh
. "$e2e_here/uninstall_lib.sh"

notify_server_log=
notify_server_pid=

# Starts the server on a free port of 127.0.0.1; every request's first line
# goes to $notify_server_log. Ends by itself after four minutes at the latest.
notify_start_server() {
  notify_server_log=$e2e_dir/out/requests.txt
  local port_file=$e2e_dir/out/port.txt
  : >"$notify_server_log"
  timeout 240 python3 - "$notify_server_log" "$port_file" >"$e2e_dir/out/server.txt" 2>&1 <<'PY' &
import http.server, sys
log, port_file = sys.argv[1], sys.argv[2]
class Handler(http.server.BaseHTTPRequestHandler):
    def answer(self):
        length = int(self.headers.get('Content-Length') or 0)
        if length:
            self.rfile.read(length)
        with open(log, 'a') as f:
            f.write(self.requestline + '\n')
        self.send_response(200)
        self.send_header('Content-Length', '2')
        self.end_headers()
        self.wfile.write(b'ok')
    do_GET = answer
    do_POST = answer
    def log_message(self, *args):
        pass
server = http.server.HTTPServer(('127.0.0.1', 0), Handler)
with open(port_file, 'w') as f:
    f.write(str(server.server_address[1]))
server.serve_forever()
PY
  notify_server_pid=$!
  local i
  for i in $(seq 50); do
    [ -s "$port_file" ] && break
    sleep 0.1
  done
  notify_port=$(cat "$port_file")
}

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
  kill "$notify_server_pid" 2>/dev/null || true
  wait "$notify_server_pid" 2>/dev/null || true
}
