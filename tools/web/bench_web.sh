#!/usr/bin/env bash
# The browser build's benchmarks: serves SITE_DIR on a free port of 127.0.0.1, runs
# tools/web/bench_web.js (download sizes, time to the first frame, frame time of a
# bot-played level in headless Chromium), then plays the same level with the desktop
# game on the same machine (timed by tools/web/frame_timer.c) and prints the ratio.
#
#   tools/web/bench_web.sh SITE_DIR DESKTOP_BINARY OUT_DIR
#
# Environment: WEB_BENCH_LEVEL (2), WEB_BENCH_SEED (7), WEB_BENCH_RUNS (3, first-frame
# runs), WEB_BENCH_CPUS (a taskset list for the browser and the desktop game alike,
# default 2-5 where the machine has more than 6 cores; empty: not pinned).
set -euo pipefail

site=${1:?usage: bench_web.sh SITE_DIR DESKTOP_BINARY OUT_DIR}
desktop=${2:?usage: bench_web.sh SITE_DIR DESKTOP_BINARY OUT_DIR}
out=${3:?usage: bench_web.sh SITE_DIR DESKTOP_BINARY OUT_DIR}
level=${WEB_BENCH_LEVEL:-2}
seed=${WEB_BENCH_SEED:-7}
runs=${WEB_BENCH_RUNS:-3}
if [ -z "${WEB_BENCH_CPUS+set}" ]; then
  WEB_BENCH_CPUS=$([ "$(nproc)" -gt 6 ] && echo 2-5 || echo "")
fi
pin=()
[ -n "$WEB_BENCH_CPUS" ] && command -v taskset >/dev/null && pin=(taskset -c "$WEB_BENCH_CPUS")
here=$(cd "$(dirname "$0")" && pwd)

[ -f "$site/index.html" ] || { echo "bench-web: FAIL $site/index.html not found (make web builds it)"; exit 1; }
[ -x "$desktop" ] || { echo "bench-web: FAIL $desktop not found"; exit 1; }
mkdir -p "$out"
tmp=$(mktemp -d "${TMPDIR:-/tmp}/tf-web-bench-XXXXXX")
source "$here/serve_lib.sh"
cleanup() {
  stop_server
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

start_server "$site" "$out/serve.log" || { echo "bench-web: FAIL the server did not start (above)"; exit 1; }
echo "bench-web: serving $site at $server_url; ${pin[*]:-not pinned}"
timeout --kill-after=10 900 "${pin[@]}" node "$here/bench_web.js" --url "$server_url" --site "$site" --runs "$runs" --level "$level" --seed "$seed" |
  tee "$out/browser.txt"
[ "${PIPESTATUS[0]}" -eq 0 ] || { echo "bench-web: FAIL the browser part"; exit 1; }
browser_ms=$(sed -n 's/^bench-web: frame_ms_median \([0-9.]*\) .*/\1/p' "$out/browser.txt")
[ -n "$browser_ms" ] || { echo "bench-web: FAIL no browser frame time"; exit 1; }

# The desktop game, same level and seed, played by the bot in a 540x960 window.
cc -O2 -shared -fPIC -o "$tmp/frame_timer.so" "$here/frame_timer.c" -ldl
timeout --kill-after=10 300 xvfb-run -a -s "-screen 0 1280x1024x24" env TF_FRAME_TIMES="$tmp/desktop.txt" LD_PRELOAD="$tmp/frame_timer.so" \
  "${pin[@]}" "$desktop" --size 540x960 --autoplay --seed "$seed" --level "$level" --data-dir "$tmp/data" \
  >"$out/desktop.log" 2>&1 || { echo "bench-web: FAIL the desktop game exited $? (see $out/desktop.log)"; exit 1; }
read -r _ frames _ desktop_ms _ _ <"$tmp/desktop.txt"
echo "bench-web: frame_ms_median_desktop $desktop_ms (desktop $desktop, level $level seed $seed played by the bot, $frames frames after the first 60, the pacer's sleep taken out)"
awk -v b="$browser_ms" -v d="$desktop_ms" 'BEGIN { printf "bench-web: frame time ratio browser/desktop %.2f\n", b / d }'
