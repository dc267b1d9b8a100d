#!/usr/bin/env bash
# Plants violations in small throw-away trees and checks that tools/check_layers.sh
# and tools/check_root.sh catch each one (and pass the clean tree).
set -uo pipefail

tools="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../tools" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
passed=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# expect NAME STATUS PATTERN COMMAND...: COMMAND exits with STATUS and prints PATTERN.
expect() {
    local name="$1" want="$2" pattern="$3"
    shift 3
    local out status
    out="$("$@" 2>&1)"
    status=$?
    if [ "$status" -ne "$want" ]; then
        fail "$name: exit $status, expected $want; output: $out"
    elif ! grep -qF -- "$pattern" <<<"$out"; then
        fail "$name: output lacks '$pattern': $out"
    else
        passed=$((passed + 1))
    fi
}

# A clean tree: one file per layer, each including only what is to its left.
clean_tree() {
    local t="$1"
    mkdir -p "$t"/engine/core "$t"/engine/physics/detail "$t"/toolkit "$t"/publishing "$t"/game/core \
        "$t"/game/characters "$t"/game/ambiance "$t"/game/app "$t"/app
    printf '#pragma once\n#include <nlohmann/json_fwd.hpp>\n#include <glm/glm.hpp>\n' >"$t/engine/core/Node.h"
    printf '#include "engine/core/Node.h"\n#include <nlohmann/json.hpp>\n#include <SDL.h>\n' >"$t/engine/core/Node.cpp"
    printf '#pragma once\n#include <btBulletDynamicsCommon.h>\n' >"$t/engine/physics/detail/Impl.h"
    mkdir -p "$t"/engine/reflect
    printf '#pragma once\n#include <nlohmann/json.hpp>\n' >"$t/engine/reflect/Fields.h"
    printf '#include "engine/reflect/Fields.h"\n' >>"$t/engine/core/Node.cpp"
    printf '#include "engine/reflect/Fields.h"\n' >"$t/toolkit/Pool.cpp"
    printf '#include "engine/core/Node.h"\n' >"$t/toolkit/Pool.h"
    printf '#include "toolkit/Pool.h"\n' >"$t/publishing/Ads.h"
    printf '#include "publishing/Ads.h"\n#include "engine/core/Node.h"\n' >"$t/game/core/Core.h"
    printf '#include "game/core/Core.h"\n#include "game/ambiance/Amb.h"\n' >"$t/game/characters/AI.h"
    printf '#include "publishing/Ads.h"\n' >"$t/game/ambiance/Amb.h"
    printf '#include "game/characters/AI.h"\n' >"$t/game/app/Session.h"
    printf '#include "game/characters/AI.h"\n#include "publishing/Ads.h"\n' >"$t/app/main.cpp"
}

clean_tree "$work/clean"
expect "clean tree" 0 "layering: OK" "$tools/check_layers.sh" "$work/clean"

# file | planted line | the rule the check must name
cases=(
    "engine/core/Bad.cpp|#include \"game/core/Core.h\"|engine includes a layer above it"
    "engine/core/Bad.h|#include <toolkit/Pool.h>|engine includes a layer above it"
    "engine/core/Bad.h|  #  include \"app/Thing.h\"|engine includes a layer above it"
    "toolkit/Bad.cpp|#include \"publishing/Ads.h\"|toolkit includes a layer above it"
    "toolkit/Bad.h|#include \"game/core/Core.h\"|toolkit includes a layer above it"
    "publishing/Bad.cpp|#include \"game/core/Core.h\"|publishing includes a layer above it"
    "publishing/Bad.h|#include \"app/Thing.h\"|publishing includes a layer above it"
    "game/core/Bad.cpp|#include \"app/Thing.h\"|game includes app"
    "game/core/Bad.cpp|#include \"game/characters/AI.h\"|game/core includes a game folder above it"
    "game/core/Bad.h|#include \"game/app/SavedData.h\"|game/core includes a game folder above it"
    "game/ambiance/Bad.h|#include \"game/core/Core.h\"|game/ambiance includes a game folder above it"
    "game/characters/Bad.cpp|#include \"game/app/SavedData.h\"|game/characters includes a game folder above it"
    "game/app/Bad.cpp|#include \"publishing/sdk/StandInAdvertisingSdk.h\"|game includes an SDK stand-in"
    "game/app/Bad.h|#include \"game/ui/UIMenu.h\"|game/app includes a game folder above it"
    "game/core/Bad.h|#include \"game/ui/UIMenu.h\"|game/core includes a game folder above it"
    "toolkit/Bad.h|#include \"publishing/sdk/StandInAnalyticsSdk.h\"|toolkit includes an SDK stand-in"
    "engine/core/Bad.h|#include <SDL.h>|engine public header includes a platform or full JSON header"
    "engine/core/Bad.h|#include <SDL2/SDL_events.h>|engine public header includes a platform or full JSON header"
    "engine/render/Bad.h|#include <epoxy/gl.h>|engine public header includes a platform or full JSON header"
    "engine/render/Bad.h|#include <GLES3/gl3.h>|engine public header includes a platform or full JSON header"
    "engine/physics/Bad.h|#include <btBulletDynamicsCommon.h>|engine public header includes a platform or full JSON header"
    "engine/physics/Bad.h|#include <BulletCollision/CollisionShapes/btBoxShape.h>|engine public header includes a platform or full JSON header"
    "engine/ui/Bad.h|#include <imgui.h>|engine public header includes a platform or full JSON header"
    "engine/reflect/Bad.h|#include <nlohmann/json.hpp>|engine public header includes a platform or full JSON header"
    "engine/reflect/Fields.h|#include <SDL.h>|engine public header includes a platform or full JSON header"
    "engine/core/Bad.h|#include \"engine/reflect/Fields.h\"|engine header includes Fields.h (sources only)"
)
i=0
for c in "${cases[@]}"; do
    IFS='|' read -r file line rule <<<"$c"
    t="$work/case$i"
    i=$((i + 1))
    clean_tree "$t"
    mkdir -p "$(dirname "$t/$file")"
    printf '%s\n' "$line" >>"$t/$file"
    expect "planted '$line' in $file" 1 "$rule: $file:" "$tools/check_layers.sh" "$t"
done

# The root check, on a git repository and on a plain folder.
r="$work/root"
mkdir -p "$r/engine" "$r/build"
touch "$r/Makefile" "$r/README.md" "$r/CMakeLists.txt" "$r/engine/a.h" "$r/build/x.o"
printf '/build*/\n' >"$r/.gitignore"
git -C "$r" init -q
expect "root: clean repository" 0 "root: OK" "$tools/check_root.sh" "$r"
touch "$r/Skin.json"
expect "root: stray untracked file" 1 "'Skin.json'" "$tools/check_root.sh" "$r"
git -C "$r" add Skin.json
expect "root: stray tracked file" 1 "'Skin.json'" "$tools/check_root.sh" "$r"
git -C "$r" rm -q --cached Skin.json && rm "$r/Skin.json"
touch "$r/orldObject* PhysicsWorldp"
expect "root: a name with a space and a star" 1 "'orldObject* PhysicsWorldp'" "$tools/check_root.sh" "$r"
p="$work/plain"
mkdir -p "$p/engine"
touch "$p/Makefile" "$p/notes.txt"
expect "root: plain folder" 1 "'notes.txt'" "$tools/check_root.sh" "$p"

echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
