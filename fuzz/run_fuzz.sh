#!/usr/bin/env bash
# Runs the libFuzzer targets built in BUILD (make fuzz builds them; fuzz/README.md).
#
# Usage: fuzz/run_fuzz.sh BUILD SECONDS JOBS [TARGET...]
#   BUILD    the fuzz build folder (build-fuzz)
#   SECONDS  how long each target runs (-max_total_time)
#   JOBS     how many targets run at once
#   TARGET   names without the fuzz_ prefix (saved, def, ...); all of BUILD/fuzz_* by default
#
# Each target starts from BUILD/corpus/<target>/, which keeps what earlier runs found
# and gets the shipped content's files of its kind copied in first. A crash, leak,
# UB report or timeout leaves the input in BUILD/crashes/<target>/ and the fuzzer's
# output in BUILD/logs/<target>.log. Prints one line per target (executions, and
# the crash file when there is one); exits 1 when any target failed.
set -uo pipefail

if [ $# -lt 3 ]; then
    sed -n '4,9p' "$0" >&2
    exit 2
fi
build="$1"
seconds="$2"
jobs="$3"
shift 3
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/.." && pwd)"
content="$root/content"

if [ $# -gt 0 ]; then
    targets=("$@")
else
    targets=()
    for exe in "$build"/fuzz_*; do
        [ -x "$exe" ] && targets+=("$(basename "$exe" | sed 's/^fuzz_//')")
    done
fi
if [ ${#targets[@]} -eq 0 ]; then
    echo "run_fuzz: no fuzz targets in $build (build them with make fuzz)" >&2
    exit 2
fi

# seeds TARGET: the files its corpus starts from, one per line.
seeds() {
    case "$1" in
        saved) find "$here/seeds/saved" -type f ;;
        # Every JSON asset that is not a template or a scene: the definition records.
        def) grep -rL --include='*.json' -e '"\$type": *"\(Template\|Scene\)"' "$content" ;;
        template) find "$content/templates" -name '*.json' ;;
        map) find "$content/sections" -name '*.txt' ;;
        image) find "$content" -name '*.png' ;;
        ogg) find "$content" -name '*.ogg' ;;
        wav) find "$content" -name '*.wav' ;;
        font) find "$content" \( -name '*.ttf' -o -name '*.otf' \) ;;
    esac
}

# LeakSanitizer cannot run under ptrace (as in make test-asan): leaks are then not looked for.
leaks=1
probe="$build/lsan-probe"
if echo 'int main(void) { return 0; }' | clang -x c -fsanitize=address -o "$probe" - 2>/dev/null; then
    if ! out="$(ASAN_OPTIONS=detect_leaks=1 "$probe" 2>&1)" &&
        grep -q "does not work under ptrace\|LeakSanitizer has encountered a fatal error" <<<"$out"; then
        echo "Note: LeakSanitizer does not work in this environment (ptrace); fuzzing with detect_leaks=0"
        leaks=0
    fi
fi

run_one() {
    local t="$1"
    local exe="$build/fuzz_$t" corpus="$build/corpus/$t" crashes="$build/crashes/$t" log="$build/logs/$t.log"
    mkdir -p "$corpus" "$crashes" "$build/logs"
    rm -f "$log" "$build/logs/$t.rc"
    if [ ! -x "$exe" ]; then
        echo "no program $exe" >"$log"
        echo 2 >"$build/logs/$t.rc"
        return
    fi
    local seed
    while IFS= read -r seed; do
        [ -n "$seed" ] || continue
        # Named after the path under the repository, so two seeds never share a name.
        cp -n "$seed" "$corpus/seed_$(realpath --relative-to="$root" "$seed" | tr '/' '_')"
    done < <(seeds "$t")
    local dict=()
    case "$t" in saved | def | template) dict=(-dict="$here/json.dict") ;; esac
    ASAN_OPTIONS="detect_leaks=$leaks:abort_on_error=0" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
        "$exe" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$crashes/" "${dict[@]}" "$corpus" >"$log" 2>&1
    echo $? >"$build/logs/$t.rc"
}

echo "Fuzzing ${targets[*]} for ${seconds} s each, $jobs at a time (logs in $build/logs/)"
running=0
for t in "${targets[@]}"; do
    if [ "$running" -ge "$jobs" ]; then
        wait -n
        running=$((running - 1))
    fi
    run_one "$t" &
    running=$((running + 1))
done
wait

status=0
printf '%-10s %14s  %s\n' target executions result
for t in "${targets[@]}"; do
    log="$build/logs/$t.log"
    rc="$(cat "$build/logs/$t.rc" 2>/dev/null || echo 2)"
    execs="$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" 2>/dev/null | tail -1 | grep -o '[0-9]*$')"
    # A run that stopped on a finding prints no final stats: its last status line counts.
    [ -n "$execs" ] || execs="$(grep -o '^#[0-9]*' "$log" 2>/dev/null | tail -1 | tr -d '#')"
    if [ "$rc" -eq 0 ]; then
        result="ok"
    else
        status=1
        artifact="$(grep -o "Test unit written to .*" "$log" 2>/dev/null | tail -1 | sed 's/Test unit written to //')"
        result="FAILED (exit $rc) ${artifact:+$artifact; reproduce: $build/fuzz_$t $artifact}"
        [ -n "$artifact" ] || result="$result; see $log"
    fi
    printf '%-10s %14s  %s\n' "$t" "${execs:-?}" "$result"
done
exit $status
