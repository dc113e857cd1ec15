# A local HTTP server for the notification cases (python3): every request's
# first line is kept. Sourced by a case script after lib.sh.

notify_server_log=
notify_server_pid=

# Starts the server on a free port of 127.0.0.1; every request's first line
# goes to $notify_server_log. Ends by itself after four minutes at the latest.
# With DRIP_SECONDS the answer goes out one byte at a time, a pause of that
# many seconds after each, never falling silent long enough for a time-out.
notify_start_server() {
  local drip=${1:-0}
  notify_server_log=$e2e_dir/out/requests.txt
  local port_file=$e2e_dir/out/port.txt
  : >"$notify_server_log"
  timeout 240 python3 - "$notify_server_log" "$port_file" "$drip" >"$e2e_dir/out/server.txt" 2>&1 <<'PY' &
import http.server, sys, time
log, port_file, drip = sys.argv[1], sys.argv[2], float(sys.argv[3])
class Handler(http.server.BaseHTTPRequestHandler):
    def drip_answer(self):
        body = b'x' * 200
        answer = b'HTTP/1.1 200 OK\r\nContent-Length: %d\r\n\r\n' % len(body) + body
        for i in range(len(answer)):
            self.wfile.write(answer[i:i + 1])
            self.wfile.flush()
            time.sleep(drip)
    def answer(self):
        length = int(self.headers.get('Content-Length') or 0)
        if length:
            self.rfile.read(length)
        with open(log, 'a') as f:
            f.write(self.requestline + '\n')
        if drip:
            return self.drip_answer()
        self.send_response(200)
        self.send_header('Content-Length', '2')
        self.end_headers()
        self.wfile.write(b'ok')
    do_GET = answer
    do_POST = answer
    def log_message(self, *args):
        pass
# A request of its own for each connection: a dripping answer to one does not
# keep the next one waiting.
server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
server.daemon_threads = True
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

# Ends the server the case started.
notify_stop_server() {
  kill "$notify_server_pid" 2>/dev/null || true
  wait "$notify_server_pid" 2>/dev/null || true
}

# Builds the setup of a product NAME at VERSION with one file, app.txt, and
# uninstall support, whose "[notify] new" address is ADDRESS.
notify_build_new() {
  local name=$1 version=$2 address=$3
  local project=$e2e_dir/out/project
  mkdir -p "$project/files"
  printf 'app\r\n' >"$project/files/app.txt"
  cat >"$project/tolvarine.toml" <<TOML
[product]
name = "$name"
version = "$version"

[options]
uninstall_support = true

[notify]
new = "$address"

[[files]]
source = "files/app.txt"
TOML
  e2e_build_file "$project/tolvarine.toml"
}
