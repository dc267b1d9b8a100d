#!/usr/bin/env bash
# Broken content folders (tools/make_broken_content.py) through the game:
#
#     broken_content_test.sh TETHERFLING_EXE [CASE...]
#
# each folder must either be refused by --check-content with a message naming the
# damaged file (and its field, when one is damaged), or pass the check and play 120
# frames headless with no error logged. A crash, an abort or a hang (past the time
# limit) fails. A verdict line is printed per case. With CASE names, only those run
# (KNOWN_FAULTS included).
set -uo pipefail

exe="$1"
shift
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Cases that crash or hang the game today, left out until their loader is fixed
# (name: the fault seen).
# None today: keep the mechanism for the next loader found wanting.
declare -A KNOWN_FAULTS=()

python3 "$root/tools/make_broken_content.py" "$root/content" "$work/cases" >/dev/null || {
    echo "FAIL: make_broken_content.py"
    exit 1
}

# run_case NAME FILE FIELD: writes the verdict to $work/verdicts/NAME.
run_case() {
    local name="$1" file="$2" field="$3"
    local dir="$work/cases/$name" data="$work/data/$name" verdict="$work/verdicts/$name"
    mkdir -p "$data"
    local out status
    out="$(timeout -k 5 30 "$exe" --check-content --content "$dir" --data-dir "$data" 2>&1)"
    status=$?
    if [ "$status" -ge 124 ]; then
        printf 'FAIL %-28s --check-content crashed or hung (exit %d): %s\n' "$name" "$status" "$(tail -c 400 <<<"$out")" >"$verdict"
        return
    fi
    if [ "$status" -ne 0 ]; then
        if ! grep -qF -- "$file" <<<"$out"; then
            printf 'FAIL %-28s refused without naming %s: %s\n' "$name" "$file" "$(tail -c 400 <<<"$out")" >"$verdict"
        # A text that cannot be parsed is refused as a whole: it has no field to name.
        elif [ -n "$field" ] && ! grep -qF -- "$field" <<<"$out" && ! grep -qF -- "$file: malformed JSON" <<<"$out"; then
            printf 'FAIL %-28s refused without naming the field %s: %s\n' "$name" "$field" "$(tail -c 400 <<<"$out")" >"$verdict"
        else
            printf 'ok   %-28s refused: %s\n' "$name" "$(grep -F -- "$file" <<<"$out" | head -n 1 | cut -c 1-200)" >"$verdict"
        fi
        return
    fi
    out="$(timeout -k 5 60 "$exe" --headless --frames 120 --content "$dir" --data-dir "$data" 2>&1)"
    status=$?
    if [ "$status" -ne 0 ]; then
        printf 'FAIL %-28s passed the check, then play ended with exit %d: %s\n' "$name" "$status" "$(tail -c 400 <<<"$out")" >"$verdict"
    elif grep -qiE '^\[?(error|exception)' <<<"$out"; then
        printf 'FAIL %-28s passed the check, then play logged an error: %s\n' "$name" "$(grep -iE '^\[?(error|exception)' <<<"$out" | head -n 1)" >"$verdict"
    else
        printf 'ok   %-28s played 120 frames\n' "$name" >"$verdict"
    fi
}

mkdir -p "$work/verdicts" "$work/data"
jobs=0
count=0
while IFS=$'\t' read -r name file field; do
    if [ "$#" -gt 0 ]; then
        [[ " $* " == *" $name "* ]] || continue
    elif [ -n "${KNOWN_FAULTS[$name]+x}" ]; then
        echo "skip $name (known fault: ${KNOWN_FAULTS[$name]})"
        continue
    fi
    run_case "$name" "$file" "$field" &
    jobs=$((jobs + 1))
    count=$((count + 1))
    if [ "$jobs" -ge 4 ]; then
        wait -n
        jobs=$((jobs - 1))
    fi
done <"$work/cases/cases.tsv"
wait

cat "$work"/verdicts/* 2>/dev/null
failures=$(cat "$work"/verdicts/* 2>/dev/null | grep -c '^FAIL')
echo "$count cases, $failures failed"
[ "$count" -gt 0 ] && [ "$failures" -eq 0 ]
