#!/usr/bin/env bash
# Writes fuzz/seeds/saved/save.json, the seed of the saved-file target: the saved
# file a headless autoplay run of two levels leaves behind.
#
# Usage: fuzz/make_saved_seed.sh [TETHERFLING]   (by default build/tetherfling)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
game="${1:-$here/../build/tetherfling}"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
"$game" --headless --autoplay --levels 2 --data-dir "$data" >/dev/null 2>&1
mkdir -p "$here/seeds/saved"
cp "$data/save.json" "$here/seeds/saved/save.json"
echo "wrote $here/seeds/saved/save.json"
