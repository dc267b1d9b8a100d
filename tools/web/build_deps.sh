#!/usr/bin/env bash
# Builds the browser build's third-party libraries into PREFIX, once.
#
#   tools/web/build_deps.sh PREFIX
#
# Everything comes from Debian: the compiler is Debian's emscripten (its system
# libraries ship prebuilt, so it works offline), and every library is built from
# Debian's own source package (`apt-get source`), never from emscripten's ports,
# which download from the internet. The result:
#
#   PREFIX/include      headers (SDL2/, bullet/, ogg/, vorbis/, freetype2/, imgui/,
#                       and the header-only nlohmann/, glm/, stb/ copied from the
#                       installed -dev packages, so the web build never adds /usr/include)
#   PREFIX/lib          static wasm libraries (.a)
#   PREFIX/deps.cmake   imported targets tfweb::* for the game's CMake
#   PREFIX/src          the unpacked source packages
#   PREFIX/build        build trees, and the smoke program
#   PREFIX/stamps       one stamp per finished step: a second run does nothing again
#   PREFIX/logs         one log per step; a failure prints the end of its log
#   PREFIX/.done        everything is built and the smoke program passed
#
# Delete a stamp (or the whole PREFIX) to redo a step. JOBS overrides -j$(nproc).
set -Eeuo pipefail

if [[ $# -ne 1 ]]; then
  echo "usage: $0 PREFIX" >&2
  exit 2
fi
mkdir -p "$1"
PREFIX=$(cd "$1" && pwd)
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
JOBS=${JOBS:-$(nproc)}
SRC=$PREFIX/src
BUILD=$PREFIX/build
STAMPS=$PREFIX/stamps
LOGS=$PREFIX/logs
mkdir -p "$SRC" "$BUILD" "$STAMPS" "$LOGS" "$PREFIX/include" "$PREFIX/lib"

# One run at a time per prefix: a second one waits (two links of the same smoke
# program at once leave a .js and a .wasm that do not match).
exec 9>"$PREFIX/.lock"
if ! flock -n 9; then
  echo "== another build_deps.sh is working on $PREFIX: waiting for it"
  flock 9
fi

# emscripten's tools (and the programs it links, run under node) look for
# Debian's Node modules here.
export NODE_PATH=/usr/share/nodejs
export DEBIAN_FRONTEND=noninteractive

step="start"
log=""
fail() {
  echo "build_deps: FAILED at step '$step'${1:+: $1}" >&2
  if [[ -n $log && -f $log ]]; then
    echo "--- last lines of $log ---" >&2
    tail -n 40 "$log" | cut -c1-300 >&2
  fi
  exit 1
}
trap 'fail "command failed (line $LINENO)"' ERR

as_root() {
  if [[ $EUID -eq 0 ]]; then "$@"; else sudo "$@"; fi
}

# run STEP CMD...: runs CMD with its output in logs/STEP.log.
run() {
  step=$1
  shift
  log=$LOGS/$step.log
  "$@" >>"$log" 2>&1 || fail "see $log"
  log=""
}

done_already() { [[ -f $STAMPS/$1 ]]; }
mark_done() { date -u +%FT%TZ >"$STAMPS/$1"; }

T0=$SECONDS
declare -a TIMES=()
timed() { # timed NAME FUNCTION: runs FUNCTION unless NAME's stamp exists, and times it.
  local name=$1 fn=$2 t=$SECONDS
  if done_already "$name"; then
    echo "== $name: already built (stamp $STAMPS/$name)"
    return
  fi
  echo "== $name ..."
  : >"$LOGS/$name.log"
  "$fn"
  mark_done "$name"
  TIMES+=("$(printf '%-12s %4ds' "$name" $((SECONDS - t)))")
  echo "== $name: done in $((SECONDS - t))s"
}

# ---------------------------------------------------------------- packages
PACKAGES=(emscripten dpkg-dev cmake ninja-build nlohmann-json3-dev libglm-dev libstb-dev)
apt_updated=0
apt_update() {
  if [[ $apt_updated -eq 0 ]]; then
    run apt-update as_root apt-get update
    apt_updated=1
  fi
}

install_packages() {
  step=install-packages
  local missing=() p
  for p in "${PACKAGES[@]}"; do
    [[ $(dpkg-query -W -f='${Status}' "$p" 2>/dev/null) == "install ok installed" ]] || missing+=("$p")
  done
  if [[ ${#missing[@]} -gt 0 ]]; then
    echo "== installing ${missing[*]}"
    apt_update
    run install-packages as_root apt-get install -y --no-install-recommends "${missing[@]}"
  fi
}

# A deb-src entry for the Debian archive the machine's apt sources already use,
# written to a file of our own, only when no deb-src entry exists at all.
SRC_LIST_FILE=/etc/apt/sources.list.d/tetherfling-deb-src
has_deb_src() {
  grep -qsE '^[[:space:]]*deb-src[[:space:]]' /etc/apt/sources.list /etc/apt/sources.list.d/*.list && return 0
  grep -qsiE '^[[:space:]]*Types:[[:space:]]*(.*[[:space:]])?deb-src([[:space:]]|$)' /etc/apt/sources.list.d/*.sources
}

add_deb_src() {
  step=deb-src
  if has_deb_src; then
    return
  fi
  local tmp
  tmp=$(mktemp)
  if compgen -G '/etc/apt/sources.list.d/*.sources' >/dev/null; then
    # deb822 stanzas whose URIs are a Debian archive, with Types turned into deb-src.
    awk '
      function flush() {
        if (stanza != "" && isdeb && debian && enabled) { printf "%s\n", stanza > "/dev/stdout" }
        stanza = ""; isdeb = 0; debian = 0; enabled = 1
      }
      BEGIN { enabled = 1 }
      /^[[:space:]]*$/ { flush(); next }
      /^[[:space:]]*#/ { next }
      tolower($1) == "types:" { for (i = 2; i <= NF; i++) if ($i == "deb") isdeb = 1; stanza = stanza "Types: deb-src\n"; next }
      tolower($1) == "uris:" { if ($0 ~ /debian\.org|\/debian([\/[:space:]]|$)/) debian = 1 }
      tolower($1) == "enabled:" { if (tolower($2) == "no") enabled = 0 }
      { stanza = stanza $0 "\n" }
      END { flush() }
    ' /etc/apt/sources.list.d/*.sources >"$tmp"
  fi
  if [[ -s $tmp ]]; then
    echo "== adding deb-src entries: $SRC_LIST_FILE.sources"
    as_root install -m 0644 "$tmp" "$SRC_LIST_FILE.sources"
  else
    # One-line format: the Debian "deb" lines of sources.list and *.list.
    local lists=() f
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      [[ -f $f ]] && lists+=("$f")
    done
    [[ ${#lists[@]} -eq 0 ]] ||
      awk '$1 == "deb" && $0 ~ /debian\.org|\/debian([\/[:space:]]|$)/ { sub(/^deb/, "deb-src"); print }' \
        "${lists[@]}" >"$tmp"
    [[ -s $tmp ]] || fail "no Debian archive found in /etc/apt/sources.list{,.d} to take a deb-src entry from"
    echo "== adding deb-src entries: $SRC_LIST_FILE.list"
    as_root install -m 0644 "$tmp" "$SRC_LIST_FILE.list"
  fi
  rm -f "$tmp"
  apt_updated=0
  apt_update
}

# ---------------------------------------------------------------- sources
# fetch_source PKG VERSION_PREFIX: apt-get source PKG into src/PKG/, then apply
# tools/web/patches/PKG/*.patch. Sets SRCDIR.
fetch_source() {
  local pkg=$1 want=$2
  step=source-$pkg
  if ! done_already "source-$pkg"; then
    log=$LOGS/source-$pkg.log
    : >"$log"
    rm -rf "${SRC:?}/$pkg"
    mkdir -p "$SRC/$pkg"
    [[ -n $(apt-cache showsrc --only-source "$pkg" 2>/dev/null) ]] || apt_update
    [[ -n $(apt-cache showsrc --only-source "$pkg" 2>/dev/null) ]] ||
      fail "apt knows no source package '$pkg' (is a deb-src entry configured?)"
    (cd "$SRC/$pkg" && apt-get source "$pkg") >>"$log" 2>&1 || fail "apt-get source $pkg: see $log"
  fi
  SRCDIR=$(find "$SRC/$pkg" -mindepth 1 -maxdepth 1 -type d | head -n 1)
  [[ -n $SRCDIR ]] || fail "no unpacked source in $SRC/$pkg"
  if ! done_already "source-$pkg"; then
    local version
    version=$(dpkg-parsechangelog -l "$SRCDIR/debian/changelog" -S Version)
    echo "   $pkg $version"
    [[ $version == $want* ]] || echo "   warning: $pkg is $version, this script was written for $want" >&2
    local p
    for p in "$HERE/patches/$pkg"/*.patch; do
      [[ -f $p ]] || continue
      echo "   patch $(basename "$p")"
      patch -d "$SRCDIR" -p1 --forward <"$p" >>"$log" 2>&1 || fail "patch $p: see $log"
    done
    mark_done "source-$pkg"
  fi
  log=""
}

# cmake_lib NAME SRCDIR ARGS...: emcmake cmake, build, install into PREFIX.
cmake_lib() {
  local name=$1 srcdir=$2
  shift 2
  rm -rf "${BUILD:?}/$name"
  run "$name" emcmake cmake -S "$srcdir" -B "$BUILD/$name" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" \
    -DCMAKE_FIND_ROOT_PATH="$PREFIX" \
    -DCMAKE_PREFIX_PATH="$PREFIX" \
    -DBUILD_SHARED_LIBS=OFF \
    "$@"
  run "$name" cmake --build "$BUILD/$name" -j "$JOBS"
  run "$name" cmake --install "$BUILD/$name"
}

# ---------------------------------------------------------------- libraries
build_sdl2() {
  fetch_source libsdl2 2.26.
  step=sdl2
  cmake_lib sdl2 "$SRCDIR" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON \
    -DSDL_VIDEO=ON -DSDL_EMSCRIPTEN_VIDEO=ON -DSDL_AUDIO=ON -DSDL_EMSCRIPTEN_AUDIO=ON \
    -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF
  [[ -f $PREFIX/lib/libSDL2.a && -f $PREFIX/include/SDL2/SDL.h ]] || fail "SDL2 installed no libSDL2.a or SDL.h"
}

build_bullet() {
  fetch_source bullet 3.24
  step=bullet
  # Only the three libraries the game links; the rest of Bullet's tree
  # (soft bodies, inverse dynamics, Bullet3, demos, extras) is not built.
  rm -rf "${BUILD:?}/bullet"
  run bullet emcmake cmake -S "$SRCDIR" -B "$BUILD/bullet" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
    -DUSE_DOUBLE_PRECISION=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
    -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_BULLET3=OFF -DBUILD_PYBULLET=OFF \
    -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF -DUSE_GLUT=OFF -DINSTALL_LIBS=OFF
  run bullet cmake --build "$BUILD/bullet" -j "$JOBS" --target BulletDynamics BulletCollision LinearMath
  local lib a
  for lib in BulletDynamics BulletCollision LinearMath; do
    a=$(find "$BUILD/bullet" -name "lib$lib.a" | head -n 1)
    [[ -n $a ]] || fail "no lib$lib.a in $BUILD/bullet"
    install -m 0644 "$a" "$PREFIX/lib/"
  done
  # Headers as Debian's libbullet-dev lays them out (include/bullet/...).
  rm -rf "$PREFIX/include/bullet"
  mkdir -p "$PREFIX/include/bullet"
  (cd "$SRCDIR/src" &&
    cp btBulletCollisionCommon.h btBulletDynamicsCommon.h "$PREFIX/include/bullet/" &&
    find LinearMath BulletCollision BulletDynamics -name '*.h' -exec cp --parents {} "$PREFIX/include/bullet/" \;)
}

build_ogg() {
  fetch_source libogg 1.3
  step=ogg
  # libogg's CMake measures the integer types with check_type_size, whose probes
  # come back empty for wasm output (then "No 16 bit type found"): give it the
  # browser target's sizes (wasm32: 16-bit short, 32-bit int and long).
  cmake_lib ogg "$SRCDIR" -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF \
    -DINT16_SIZE=2 -DUINT16_SIZE=2 -DU_INT16_SIZE=2 -DINT32_SIZE=4 -DUINT32_SIZE=4 -DU_INT32_SIZE=4 \
    -DINT64_SIZE=8 -DSHORT_SIZE=2 -DINT_SIZE=4 -DLONG_SIZE=4 -DLONG_LONG_SIZE=8
}

build_vorbis() {
  fetch_source libvorbis 1.3
  step=vorbis
  cmake_lib vorbis "$SRCDIR" -DOGG_INCLUDE_DIR="$PREFIX/include" -DOGG_LIBRARY="$PREFIX/lib/libogg.a" \
    -DINSTALL_CMAKE_PACKAGE_MODULE=OFF
  [[ -f $PREFIX/lib/libvorbisfile.a ]] || fail "libvorbis installed no libvorbisfile.a"
}

build_freetype() {
  fetch_source freetype 2.
  step=freetype
  cmake_lib freetype "$SRCDIR" \
    -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_HARFBUZZ=ON
}

build_imgui() {
  fetch_source imgui 1.
  step=imgui
  # Debian's imgui source has no build for emscripten: compile the core, the
  # std::string helpers and the SDL2 and OpenGL3 back ends straight with em++.
  local out=$BUILD/imgui srcs=() f
  rm -rf "$out"
  mkdir -p "$out"
  for f in imgui.cpp imgui_draw.cpp imgui_tables.cpp imgui_widgets.cpp imgui_demo.cpp \
    misc/cpp/imgui_stdlib.cpp backends/imgui_impl_sdl.cpp backends/imgui_impl_opengl3.cpp; do
    [[ -f $SRCDIR/$f ]] || fail "imgui source has no $f"
    srcs+=("$f")
  done
  log=$LOGS/imgui.log
  (cd "$SRCDIR" && printf '%s\n' "${srcs[@]}" |
    xargs -P "$JOBS" -I{} sh -c 'echo "em++ {}"; em++ -O2 -DNDEBUG -std=c++17 -I. -Ibackends -Imisc/cpp \
      -I"$1/include/SDL2" -c "{}" -o "$2/$(basename "{}" .cpp).o"' _ "$PREFIX" "$out") >>"$log" 2>&1 ||
    fail "compiling imgui: see $log"
  rm -f "$PREFIX/lib/libimgui.a"
  emar rcs "$PREFIX/lib/libimgui.a" "$out"/*.o >>"$log" 2>&1 || fail "emar libimgui.a: see $log"
  # Headers as Debian's libimgui-dev lays them out (include/imgui/, include/imgui/backends/).
  rm -rf "$PREFIX/include/imgui"
  mkdir -p "$PREFIX/include/imgui/backends"
  cp "$SRCDIR"/imconfig.h "$SRCDIR"/imgui.h "$SRCDIR"/imgui_internal.h "$SRCDIR"/misc/cpp/imgui_stdlib.h \
    "$PREFIX/include/imgui/"
  cp "$SRCDIR"/imstb_*.h "$PREFIX/include/imgui/" 2>/dev/null || true
  cp "$SRCDIR"/backends/imgui_impl_sdl.h "$SRCDIR"/backends/imgui_impl_opengl3.h "$PREFIX/include/imgui/backends/"
  cp "$SRCDIR"/backends/imgui_impl_opengl3_loader.h "$PREFIX/include/imgui/backends/" 2>/dev/null || true
  log=""
}

copy_headers() {
  step=headers
  # Header-only libraries, from the installed -dev packages.
  local d
  for d in nlohmann glm stb; do
    [[ -d /usr/include/$d ]] || fail "/usr/include/$d is missing (is its -dev package installed?)"
    rm -rf "${PREFIX:?}/include/$d"
    cp -r "/usr/include/$d" "$PREFIX/include/$d"
  done
}

write_deps_cmake() {
  step=deps.cmake
  local tmp=$PREFIX/deps.cmake.tmp
  cat >"$tmp" <<'EOF'
# Written by tools/web/build_deps.sh: the browser build's third-party libraries,
# as imported targets. Include it from a CMake run under emscripten (emcmake).
# Paths are relative to this file, so the prefix can be moved as a whole.
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "${CMAKE_CURRENT_LIST_FILE} holds wasm libraries: include it only in a build configured with emcmake")
endif()
get_filename_component(TFWEB_DEPS_PREFIX "${CMAKE_CURRENT_LIST_DIR}" ABSOLUTE)
set(TFWEB_DEPS_INCLUDE_DIR "${TFWEB_DEPS_PREFIX}/include")
set(TFWEB_DEPS_LIB_DIR "${TFWEB_DEPS_PREFIX}/lib")
# stb's headers (stb_image.h, stb_image_write.h), for code that includes them bare.
set(TFWEB_STB_INCLUDE_DIR "${TFWEB_DEPS_INCLUDE_DIR}/stb")

function(tfweb_static name lib)
  add_library(${name} STATIC IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES IMPORTED_LOCATION "${TFWEB_DEPS_LIB_DIR}/${lib}")
  target_include_directories(${name} INTERFACE ${ARGN})
endfunction()
function(tfweb_headers name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${name} INTERFACE ${ARGN})
endfunction()

if(NOT TARGET tfweb::sdl2)
  # Header-only libraries (in place of nlohmann_json, glm and /usr/include/stb).
  tfweb_headers(tfweb::nlohmann_json "${TFWEB_DEPS_INCLUDE_DIR}")
  tfweb_headers(tfweb::glm "${TFWEB_DEPS_INCLUDE_DIR}")
  tfweb_headers(tfweb::stb "${TFWEB_STB_INCLUDE_DIR}")

  # SDL2 with its emscripten video and audio back ends (in place of PkgConfig::SDL2).
  tfweb_static(tfweb::sdl2 libSDL2.a "${TFWEB_DEPS_INCLUDE_DIR}/SDL2")
  # SDL's audio back end calls emscripten's JavaScript helpers $autoResumeAudioContext
  # and $dynCall from EM_ASM blocks, which the linker cannot see: without them
  # opening audio fails in the page ("autoResumeAudioContext is not defined").
  # The names are in a file (one a line) because CMake's Ninja generator mangles
  # a '$' in a link option. A link that needs more such helpers can append lines
  # to a copy and pass that instead: the last DEFAULT_LIBRARY_FUNCS_TO_INCLUDE wins.
  set(TFWEB_SDL2_JS_FUNCS_FILE "${TFWEB_DEPS_LIB_DIR}/sdl2_js_funcs.txt")
  set_target_properties(tfweb::sdl2 PROPERTIES
    INTERFACE_LINK_OPTIONS "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${TFWEB_SDL2_JS_FUNCS_FILE}")

  # Bullet: dynamics, collision, linear math (in place of PkgConfig::BULLET).
  tfweb_static(tfweb::bullet_linearmath libLinearMath.a "${TFWEB_DEPS_INCLUDE_DIR}/bullet")
  tfweb_static(tfweb::bullet_collision libBulletCollision.a "${TFWEB_DEPS_INCLUDE_DIR}/bullet")
  target_link_libraries(tfweb::bullet_collision INTERFACE tfweb::bullet_linearmath)
  tfweb_static(tfweb::bullet_dynamics libBulletDynamics.a "${TFWEB_DEPS_INCLUDE_DIR}/bullet")
  target_link_libraries(tfweb::bullet_dynamics INTERFACE tfweb::bullet_collision)
  add_library(tfweb::bullet INTERFACE IMPORTED GLOBAL)
  target_link_libraries(tfweb::bullet INTERFACE tfweb::bullet_dynamics)

  # vorbisfile on vorbis on ogg (in place of PkgConfig::VORBISFILE).
  tfweb_static(tfweb::ogg libogg.a "${TFWEB_DEPS_INCLUDE_DIR}")
  tfweb_static(tfweb::vorbis libvorbis.a "${TFWEB_DEPS_INCLUDE_DIR}")
  target_link_libraries(tfweb::vorbis INTERFACE tfweb::ogg)
  tfweb_static(tfweb::vorbisfile libvorbisfile.a "${TFWEB_DEPS_INCLUDE_DIR}")
  target_link_libraries(tfweb::vorbisfile INTERFACE tfweb::vorbis)

  # FreeType without zlib, png, bzip2, brotli or harfbuzz (in place of PkgConfig::FREETYPE).
  tfweb_static(tfweb::freetype libfreetype.a "${TFWEB_DEPS_INCLUDE_DIR}/freetype2")

  # Dear ImGui: core, imgui_stdlib, and the SDL2 and OpenGL3 back ends already
  # compiled in (in place of PkgConfig::IMGUI plus the desktop's own compile of
  # imgui_impl_sdl.cpp). Headers: imgui.h from include/imgui, the back ends'
  # from include/imgui/backends.
  tfweb_static(tfweb::imgui libimgui.a "${TFWEB_DEPS_INCLUDE_DIR}/imgui" "${TFWEB_DEPS_INCLUDE_DIR}/imgui/backends")
  target_link_libraries(tfweb::imgui INTERFACE tfweb::sdl2)
endif()
EOF
  printf '%s\n' '$autoResumeAudioContext' '$dynCall' >"$PREFIX/lib/sdl2_js_funcs.txt.tmp"
  if cmp -s "$PREFIX/lib/sdl2_js_funcs.txt.tmp" "$PREFIX/lib/sdl2_js_funcs.txt"; then
    rm -f "$PREFIX/lib/sdl2_js_funcs.txt.tmp"
  else
    mv "$PREFIX/lib/sdl2_js_funcs.txt.tmp" "$PREFIX/lib/sdl2_js_funcs.txt"
  fi
  if cmp -s "$tmp" "$PREFIX/deps.cmake"; then
    rm -f "$tmp" # unchanged: keep its date, so no configure reruns for nothing
  else
    mv "$tmp" "$PREFIX/deps.cmake"
  fi
}

# The smoke program: one call into each library, linked through deps.cmake and
# run under node. Relinked only when the program or a library changed.
smoke() {
  step=smoke
  local dir=$BUILD/smoke
  mkdir -p "$dir/project"
  cat >"$dir/project/CMakeLists.txt.tmp" <<EOF
cmake_minimum_required(VERSION 3.16)
project(tfweb_deps_smoke CXX)
set(CMAKE_CXX_STANDARD 20)
include("$PREFIX/deps.cmake")
add_executable(deps_smoke "$HERE/deps_smoke.cpp")
target_link_libraries(deps_smoke PRIVATE tfweb::sdl2 tfweb::bullet tfweb::vorbisfile tfweb::freetype
                      tfweb::imgui tfweb::nlohmann_json tfweb::glm tfweb::stb)
set_target_properties(deps_smoke PROPERTIES SUFFIX .js)
EOF
  if cmp -s "$dir/project/CMakeLists.txt.tmp" "$dir/project/CMakeLists.txt"; then
    rm -f "$dir/project/CMakeLists.txt.tmp"
  else
    mv "$dir/project/CMakeLists.txt.tmp" "$dir/project/CMakeLists.txt"
  fi
  : >"$LOGS/smoke.log"
  if [[ ! -f $dir/out/build.ninja ]]; then
    run smoke emcmake cmake -S "$dir/project" -B "$dir/out" -G Ninja -DCMAKE_BUILD_TYPE=Release
  fi
  run smoke cmake --build "$dir/out" -j "$JOBS"
  echo "== smoke program (node):"
  log=$LOGS/smoke.log
  # Node 20's fetch makes emscripten 3.1.6's loader take the browser path for the
  # .wasm file: turn it off.
  if ! (cd "$dir/out" && node --no-experimental-fetch deps_smoke.js) 2>&1 | tee -a "$log" | sed 's/^/   /'; then
    rm -f "$dir/out/deps_smoke.js" "$dir/out/deps_smoke.wasm" # relinked on the next run
    fail "the smoke program failed: see $log"
  fi
  # SDL's audio helpers reached the JavaScript through tfweb::sdl2's link option.
  grep -q 'function autoResumeAudioContext' "$dir/out/deps_smoke.js" ||
    fail "deps_smoke.js lacks autoResumeAudioContext: tfweb::sdl2's link option did not take"
  log=""
}

# ---------------------------------------------------------------- main
install_packages
add_deb_src
timed sdl2 build_sdl2
timed bullet build_bullet
timed ogg build_ogg
timed vorbis build_vorbis
timed freetype build_freetype
timed imgui build_imgui
timed headers copy_headers
write_deps_cmake
smoke
touch "$PREFIX/.done"

if [[ ${#TIMES[@]} -gt 0 ]]; then
  echo "== time per library:"
  printf '   %s\n' "${TIMES[@]}"
else
  echo "== nothing to build: every library has its stamp in $STAMPS"
fi
echo "== total $((SECONDS - T0))s; prefix $PREFIX (include deps.cmake from CMake)"
