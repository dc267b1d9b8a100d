#!/usr/bin/env bash
# Checks that includes run one way between the layers of the source tree:
#
#   engine <- toolkit <- publishing <- game <- app
#
# a folder includes only those to its left. Inside game/ the same holds for its
# folders: ambiance <- core <- characters <- app <- ui (game/README.md). game/ and
# toolkit/ reach the advertising and analytics SDKs through their interfaces
# (publishing/sdk/*Sdk.h), never a stand-in (publishing/sdk/StandIn*). The engine's public headers (every
# engine/**/*.h outside a detail/ folder) include no SDL, GL, Bullet, ImGui or the
# full JSON header: those stay in sources and detail headers. One engine header
# is meant for sources only, engine/reflect/Fields.h (the field visitors, which
# read and write JSON inline): it may include the full JSON header, and no other
# engine header may include it.
#
# Usage: tools/check_layers.sh [ROOT]   (ROOT: the repository, by default this
# script's parent folder). Prints one line per violation and exits 1 when there is
# one, 0 otherwise.
set -euo pipefail

root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
cd "$root"

status=0
# report RULE FILE:LINE:TEXT...
report() {
    local rule="$1"
    shift
    local hit
    for hit in "$@"; do
        echo "layering: $rule: $hit"
        status=1
    done
}

# includes DIR REGEX [EXTRA-GREP-ARGS...]: the #include lines under DIR whose
# included path matches REGEX, as FILE:LINE:TEXT.
includes() {
    local dir="$1" pattern="$2"
    shift 2
    [ -d "$dir" ] || return 0
    grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.inl' "$@" \
        "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($pattern)" "$dir" || true
}

check() {
    local rule="$1" dir="$2" pattern="$3"
    shift 3
    local -a hits=()
    mapfile -t hits < <(includes "$dir" "$pattern" "$@")
    [ ${#hits[@]} -eq 0 ] || report "$rule" "${hits[@]}"
}

check "engine includes a layer above it" engine '(toolkit|publishing|game|app)/'
check "toolkit includes a layer above it" toolkit '(publishing|game|app)/'
check "publishing includes a layer above it" publishing '(game|app)/'
check "game includes app" game 'app/'
check "game/ambiance includes a game folder above it" game/ambiance 'game/(core|characters|app|ui)/'
check "game/core includes a game folder above it" game/core 'game/(characters|app|ui)/'
check "game/characters includes a game folder above it" game/characters 'game/(app|ui)/'
check "game/app includes a game folder above it" game/app 'game/ui/'
# The SDK stand-ins sit behind their interfaces: only the program (app/) picks one.
check "game includes an SDK stand-in" game 'publishing/sdk/StandIn'
check "toolkit includes an SDK stand-in" toolkit 'publishing/sdk/StandIn'

# Engine public headers: no third-party platform headers and no full JSON header.
third_party='SDL|SDL2/|epoxy/|GL/|GLES[23]?/|KHR/|Bullet|btBullet|LinearMath/|bullet/|imgui|nlohmann/json\.hpp'
source_only='engine/reflect/Fields\.h'
if [ -d engine ]; then
    mapfile -t hits < <(includes engine "$third_party" --exclude-dir=detail --exclude='*.cpp' --exclude='*.inl' |
        grep -vE "^$source_only:[0-9]+:[[:space:]]*#[[:space:]]*include[[:space:]]*<nlohmann/json\.hpp>" || true)
    [ ${#hits[@]} -eq 0 ] || report "engine public header includes a platform or full JSON header" "${hits[@]}"
    mapfile -t hits < <(includes engine "$source_only" --exclude-dir=detail --exclude='*.cpp' --exclude='*.inl')
    [ ${#hits[@]} -eq 0 ] || report "engine header includes Fields.h (sources only)" "${hits[@]}"
fi

if [ $status -eq 0 ]; then echo "layering: OK"; fi
exit $status
