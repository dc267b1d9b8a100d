#!/usr/bin/env bash
# The browser build's test: serves SITE_DIR on a free port of 127.0.0.1, makes the
# desktop reference frame of the main menu, and runs tools/web/web_test.js against
# the served page in headless Chromium. The server is started and stopped by its PID
# (a trap stops it however the test ends).
#
#   tools/web/web_test.sh SITE_DIR DESKTOP_BINARY OUT_DIR
#
# Environment: WEB_TEST_SEED (7), WEB_TEST_FRAMES (60): the seed and the frame of the
# menu compared with the desktop's; TF_WEB_NODE_MODULES: where playwright-core is.
set -euo pipefail

site=${1:?usage: web_test.sh SITE_DIR DESKTOP_BINARY OUT_DIR}
desktop=${2:?usage: web_test.sh SITE_DIR DESKTOP_BINARY OUT_DIR}
out=${3:?usage: web_test.sh SITE_DIR DESKTOP_BINARY OUT_DIR}
seed=${WEB_TEST_SEED:-7}
frames=${WEB_TEST_FRAMES:-60}
here=$(cd "$(dirname "$0")" && pwd)
start=$EPOCHREALTIME

[ -f "$site/index.html" ] || { echo "web-test: FAIL $site/index.html not found (make web builds it)"; exit 1; }
[ -x "$desktop" ] || { echo "web-test: FAIL $desktop not found (the desktop game, for the reference frame)"; exit 1; }
mkdir -p "$out"
rm -f "$out"/*.png
tmp=$(mktemp -d "${TMPDIR:-/tmp}/tf-web-test-XXXXXX")
source "$here/serve_lib.sh"
cleanup() {
  stop_server
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The desktop frame of the same scene and seed (a data folder of its own: a fresh
# player, as in the browser's new profile).
timeout --kill-after=10 120 xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$desktop" --size 540x960 --frames "$frames" --screenshot "$out/desktop-menu.png" --seed "$seed" \
  --data-dir "$tmp/desktop-data" >"$out/desktop.log" 2>&1 ||
  { echo "web-test: FAIL the desktop reference frame: $desktop exited $? (see $out/desktop.log)"; exit 1; }

start_server "$site" "$out/serve.log" || { echo "web-test: FAIL the server did not start (above)"; exit 1; }
url=$server_url
echo "web-test: serving $site at $url (PID $server_pid)"

status=0
# web_test.js stops itself after 600 s; the timeout is the backstop.
timeout --kill-after=10 660 node "$here/web_test.js" --url "$url" --seed "$seed" --desktop "$out/desktop-menu.png" --out "$out" --frames "$frames" || status=$?
end=$EPOCHREALTIME
printf "web-test: total %.1f s\n" "$(awk "BEGIN { print $end - $start }")"
exit $status
