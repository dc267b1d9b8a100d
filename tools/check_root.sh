#!/usr/bin/env bash
# Checks that the repository root holds only the build files, the README and the
# project's folders. Every other file or folder at the root (tracked, or untracked
# and not ignored) is reported.
#
# Usage: tools/check_root.sh [ROOT]   (ROOT: by default this script's parent folder).
# Exits 1 when something is out of place, 0 otherwise.
set -euo pipefail

root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
cd "$root"

allowed=(
    .ci .clang-format .git .gitignore CMakeLists.txt Makefile README.md
    app bench content docs engine fuzz game publishing tests toolkit tools web
)

if git rev-parse --is-inside-work-tree >/dev/null 2>&1 && [ "$(git rev-parse --show-toplevel)" = "$(pwd -P)" ]; then
    # What git holds or would add; ignored build folders do not count.
    mapfile -t entries < <({ git ls-files; git ls-files --others --exclude-standard; } | cut -d/ -f1 | sort -u)
else
    mapfile -t entries < <(find . -mindepth 1 -maxdepth 1 -printf '%f\n' | sort)
fi

status=0
for e in "${entries[@]}"; do
    [ -n "$e" ] || continue
    ok=0
    for a in "${allowed[@]}"; do
        if [ "$e" = "$a" ]; then ok=1; break; fi
    done
    if [ $ok -eq 0 ]; then
        echo "root: '$e' does not belong at the repository root (build files, README.md and the project folders only)"
        status=1
    fi
done
if [ $status -eq 0 ]; then echo "root: OK"; fi
exit $status
