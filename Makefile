# Tetherfling — the project's build interface.
#
#   make play [ARGS="--level 3"]   install what is missing, build the game, start it
#   make test                      install what is missing, build the tests, run them
#
# See `make help` for the other targets. Everything the build needs comes from
# Debian packages listed in DEPS; `make deps` installs the missing ones.

SHELL := /bin/bash
.DEFAULT_GOAL := build
# Prerequisites run in the order they are written (deps before build before run).
.NOTPARALLEL:

# Debian packages the project needs to build, test, benchmark and format.
# Add new ones here, one per line.
DEPS := \
	build-essential \
	cmake \
	ninja-build \
	pkg-config \
	git \
	libsdl2-dev \
	nlohmann-json3-dev \
	libglm-dev \
	libgtest-dev \
	googletest \
	libgmock-dev \
	libbenchmark-dev \
	libstb-dev \
	libbullet-dev \
	libepoxy-dev \
	libimgui-dev \
	libvorbis-dev \
	libfreetype-dev \
	fonts-dejavu-core \
	xvfb \
	xauth \
	mesa-utils \
	libgl1-mesa-dri \
	sox \
	clang-format-19

# Packages only `make fuzz` needs: clang and its fuzzer and sanitizer runtimes.
FUZZ_DEPS := \
	clang \
	libclang-rt-dev

BUILD_DIR  := build
ASAN_DIR   := build-asan
BENCH_DIR  := build-bench
FUZZ_DIR   := build-fuzz
WEB_DIR    := build-web
BUILD_TYPE ?= RelWithDebInfo
ARGS       ?=
BENCH_ARGS ?=
# make fuzz: seconds per target, targets run at once, targets (all by default).
FUZZ_SECONDS ?= 10
FUZZ_JOBS    ?= 1
FUZZ_TARGETS ?=

# Warnings are errors under CI (any value of CI other than empty, 0 or false).
ifneq ($(filter-out 0 false FALSE no,$(CI)),)
WERROR := ON
else
WERROR := OFF
endif

CMAKE_CONFIGURE := cmake -S . -G Ninja -DTF_WERROR=$(WERROR)

# Tests that open a window get a virtual X server when there is no display.
# Set TEST_WRAP= (empty) to run the tests bare.
TEST_WRAP ?= $(if $(DISPLAY)$(WAYLAND_DISPLAY),,$(if $(shell command -v xvfb-run 2>/dev/null),xvfb-run -a -s "-screen 0 1280x720x24"))

FORMAT_DIRS := engine toolkit publishing game app tests bench tools fuzz
# Pinned: older clang-format releases mangle C++20 requires-clauses.
CLANG_FORMAT ?= clang-format-19

# intercept_tls_get_addr=0: the sanitizer's tracking of dynamic TLS misreads this
# glibc's thread vectors once the GL driver's libraries are loaded, and its leak
# check at exit then crashes ("Tracer caught signal 11", "DTLS ... at 0x3e10-...")
# in a program that has no leak; without the tracking, the leak check still runs.
ASAN_ENV  = ASAN_OPTIONS=detect_leaks=$$leaks:abort_on_error=1:intercept_tls_get_addr=0
UBSAN_ENV = UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

.PHONY: help deps configure build play test test-asan bench fuzz format clean web-deps web

help:
	@echo "make play [ARGS=...]  build the game and start it (headless when there is no display)"
	@echo "make test             build the tests (and the game they run) and run them"
	@echo "make test-asan        build and run the tests with AddressSanitizer and UBSan ($(ASAN_DIR)/)"
	@echo "make bench            build the benchmarks in Release ($(BENCH_DIR)/) and run them all"
	@echo "make fuzz             build the libFuzzer targets ($(FUZZ_DIR)/, clang) and run each FUZZ_SECONDS ($(FUZZ_SECONDS))"
	@echo "make web-serve        serve the browser build ($(WEB_SITE)) on 127.0.0.1"
	@echo "make web-test         test the browser build in headless Chromium (screenshots in build-web/test/)"
	@echo "make web-bench        the browser build's sizes, first-frame time and frame time against the desktop"
	@echo "make build            configure and build everything ($(BUILD_DIR)/)"
	@echo "make deps             install the missing Debian packages"
	@echo "make format           clang-format the sources in place"
	@echo "make clean            remove the build folders"

# Installed packages are found with one dpkg-query call; apt-get runs only when
# something is missing.
deps:
	@command -v dpkg-query >/dev/null || { echo "make deps: dpkg-query not found (a Debian-based system is needed)"; exit 1; }
	@installed=" $$(dpkg-query -W -f='$${Package}:$${db:Status-Status}\n' $(DEPS) 2>/dev/null \
	             | awk -F: '$$NF == "installed" { print $$1 }' | tr '\n' ' ')"; \
	missing=""; \
	for p in $(DEPS); do \
	  case "$$installed" in *" $$p "*) ;; *) missing="$$missing $$p" ;; esac; \
	done; \
	if [ -z "$$missing" ]; then exit 0; fi; \
	echo "Missing packages:$$missing"; \
	if [ "$$(id -u)" -eq 0 ]; then \
	  export DEBIAN_FRONTEND=noninteractive; \
	  apt-get update && apt-get install -y --no-install-recommends $$missing; \
	else \
	  echo "Run as root:"; \
	  echo "  sudo sh -c 'apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends$$missing'"; \
	  exit 1; \
	fi

configure:
	$(CMAKE_CONFIGURE) -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

build: configure
	cmake --build $(BUILD_DIR)

# play and test build only their targets: the game, or the tests and the game they run.
play: deps configure
	cmake --build $(BUILD_DIR) --target tetherfling
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "No display found: playing headless (the built-in bot plays)"; \
	  echo ./$(BUILD_DIR)/tetherfling --headless --autoplay --levels 3 $(ARGS); \
	  ./$(BUILD_DIR)/tetherfling --headless --autoplay --levels 3 $(ARGS); \
	else \
	  echo ./$(BUILD_DIR)/tetherfling $(ARGS); \
	  ./$(BUILD_DIR)/tetherfling $(ARGS); \
	fi

test: deps configure
	cmake --build $(BUILD_DIR) --target tf_tests
	$(TEST_WRAP) ctest --test-dir $(BUILD_DIR) --output-on-failure -j$$(nproc)

# LeakSanitizer cannot run under ptrace (strace, gdb, some containers). A tiny
# probe finds out first; when it cannot run, the tests go on with detect_leaks=0.
# The options are also set for the build, since test discovery runs tf_tests.
test-asan: deps
	$(CMAKE_CONFIGURE) -B $(ASAN_DIR) -DCMAKE_BUILD_TYPE=Debug -DTF_SANITIZE=ON -DTF_BUILD_BENCH=OFF
	@set -e; \
	probe=$(ASAN_DIR)/lsan-probe; \
	echo 'int main() { return 0; }' | c++ -x c++ -fsanitize=address -o $$probe -; \
	leaks=1; \
	if ! out="$$(ASAN_OPTIONS=detect_leaks=1 ./$$probe 2>&1)"; then \
	  if grep -q "does not work under ptrace\|LeakSanitizer has encountered a fatal error" <<<"$$out"; then \
	    echo "Note: LeakSanitizer does not work in this environment (ptrace); running with detect_leaks=0"; \
	    leaks=0; \
	  else \
	    echo "$$out"; echo "make test-asan: the sanitizer probe failed"; exit 1; \
	  fi; \
	fi; \
	echo "$(ASAN_ENV) $(UBSAN_ENV)"; \
	export $(ASAN_ENV) $(UBSAN_ENV); \
	cmake --build $(ASAN_DIR) --target tf_tests tetherfling; \
	$(TEST_WRAP) ctest --test-dir $(ASAN_DIR) --output-on-failure -j$$(nproc)

# Benchmarks are named after their bench/*.cpp file (up to the first dot, as CMake's NAME_WE).
bench: deps
	$(CMAKE_CONFIGURE) -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=Release -DTF_BUILD_TESTS=OFF
	cmake --build $(BENCH_DIR)
	@set -e; \
	found=0; \
	for src in bench/*.cpp; do \
	  [ -e "$$src" ] || continue; \
	  name="$$(basename "$$src")"; name="$${name%%.*}"; \
	  found=1; \
	  echo "==== $$name"; \
	  $(TEST_WRAP) ./$(BENCH_DIR)/$$name $(BENCH_ARGS); \
	done; \
	[ $$found -eq 1 ] || echo "No benchmarks in bench/"

# libFuzzer targets (fuzz/README.md), built with clang in their own folder. Findings
# land in $(FUZZ_DIR)/crashes/<target>/; the run fails when a target found one.
fuzz: deps
	@$(MAKE) --no-print-directory deps DEPS="$(FUZZ_DEPS)"
	$(CMAKE_CONFIGURE) -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTF_FUZZ=ON -DTF_WERROR=OFF \
	  -DTF_BUILD_TESTS=OFF -DTF_BUILD_BENCH=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(FUZZ_DIR) --target fuzz_targets
	fuzz/run_fuzz.sh $(FUZZ_DIR) $(FUZZ_SECONDS) $(FUZZ_JOBS) $(FUZZ_TARGETS)

# The browser build's libraries, built once from Debian's source packages with
# emscripten (a second run only rechecks them).
web-deps:
	tools/web/build_deps.sh $(WEB_DIR)/deps

format:
	@command -v $(CLANG_FORMAT) >/dev/null || { echo "$(CLANG_FORMAT) not found: run make deps"; exit 1; }
	@dirs="$(wildcard $(FORMAT_DIRS))"; \
	[ -n "$$dirs" ] || exit 0; \
	find $$dirs -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | xargs -0 -r $(CLANG_FORMAT) -i

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(BENCH_DIR) $(FUZZ_DIR)

# The browser build (after web-deps, which builds the libraries into $(WEB_DIR)/deps):
# the game as WebAssembly with its data and our page (web/index.html), in $(WEB_DIR)/site/.
WEB_ENV := NODE_PATH=/usr/share/nodejs
web: web-deps
	$(WEB_ENV) emcmake cmake -S . -G Ninja -B $(WEB_DIR)/game -DCMAKE_BUILD_TYPE=Release -DTF_WERROR=$(WERROR) \
	  -DTF_WEB_DEPS=$(abspath $(WEB_DIR)/deps)
	$(WEB_ENV) cmake --build $(WEB_DIR)/game
	rm -rf $(WEB_DIR)/site && cp -r $(WEB_DIR)/game/site $(WEB_DIR)/site
	@echo "The site is in $(WEB_DIR)/site/ (index.html, tetherfling.js, .wasm, .data)"

# The browser build's server, test and benchmarks (tools/web/README.md). WEB_SITE is
# the site folder they use; WEB_SITE_TARGET builds it first (empty: use WEB_SITE as it is).
WEB_SITE        ?= $(WEB_DIR)/site
WEB_SITE_TARGET ?= web
WEB_PORT        ?= 8080
# What the test and the benchmarks need besides the site: Chromium, the virtual X
# server for the desktop's reference frame, Node.js for playwright-core.
WEB_TEST_DEPS := chromium xvfb xauth nodejs
WEB_NODE_STAMP := $(WEB_DIR)/node_modules/.package-lock.json

.PHONY: web-serve web-test web-bench web-test-tools

web-serve: $(WEB_SITE_TARGET)
	@python3 tools/web/serve.py $(WEB_SITE) --port $(WEB_PORT)

# playwright-core at the version of tools/web/package-lock.json (no browser download:
# Debian's chromium is driven), installed into $(WEB_DIR)/node_modules.
$(WEB_NODE_STAMP): tools/web/package.json tools/web/package-lock.json
	@mkdir -p $(WEB_DIR)
	cp tools/web/package.json tools/web/package-lock.json $(WEB_DIR)/
	cd $(WEB_DIR) && npm ci --ignore-scripts --no-audit --no-fund

# The packages, playwright-core and the desktop game (for the reference frames).
web-test-tools:
	@$(MAKE) --no-print-directory deps DEPS="$(WEB_TEST_DEPS)"
	@$(MAKE) --no-print-directory $(WEB_NODE_STAMP)
	@[ -f $(BUILD_DIR)/build.ninja ] || $(MAKE) --no-print-directory configure
	cmake --build $(BUILD_DIR) --target tetherfling

web-test: $(WEB_SITE_TARGET) web-test-tools
	tools/web/web_test.sh $(WEB_SITE) $(BUILD_DIR)/tetherfling $(WEB_DIR)/test

# The desktop side of the frame-time ratio is the Release build of $(BENCH_DIR)/.
web-bench: $(WEB_SITE_TARGET) web-test-tools
	$(CMAKE_CONFIGURE) -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=Release -DTF_BUILD_TESTS=OFF
	cmake --build $(BENCH_DIR) --target tetherfling
	tools/web/bench_web.sh $(WEB_SITE) $(BENCH_DIR)/tetherfling $(WEB_DIR)/bench
