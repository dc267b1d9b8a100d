# Sourced by web_test.sh and bench_web.sh: start_server SITE_DIR LOG starts serve.py on
# a free port of 127.0.0.1 and sets server_pid and server_url; stop_server stops it by
# its PID (SIGTERM, then SIGKILL after 5 s). The caller traps EXIT to stop_server.
server_pid=""
server_url=""

start_server() {
  local site=$1 log=$2 out python
  out=$(mktemp "${TMPDIR:-/tmp}/tf-serve-XXXXXX")
  # The interpreter itself, not a wrapper script (pyenv's shims fork): $! is then the
  # server's own PID.
  python=$(python3 -c 'import sys; print(sys.executable)')
  "$python" "$(dirname "${BASH_SOURCE[0]}")/serve.py" "$site" --port 0 >"$out" 2>"$log" &
  server_pid=$!
  for _ in $(seq 100); do  # up to 10 s for the address line
    server_url=$(sed -n 's/^serving .* at \(http:[^ ]*\)$/\1/p' "$out")
    [ -n "$server_url" ] && break
    kill -0 "$server_pid" 2>/dev/null || { rm -f "$out"; echo "serve.py exited: $(cat "$log")"; return 1; }
    sleep 0.1
  done
  rm -f "$out"
  [ -n "$server_url" ] || { echo "serve.py printed no address in 10 s"; return 1; }
}

stop_server() {
  if [ -n "$server_pid" ] && kill -0 "$server_pid" 2>/dev/null; then
    kill -TERM "$server_pid" 2>/dev/null || true
    # serve.py exits on SIGTERM within its poll interval; a stuck one is killed.
    for _ in $(seq 50); do kill -0 "$server_pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  server_pid=""
}
