# The two commands a newcomer needs are `make run` and `make test`; both
# install what is missing first. BUILD picks the build folder, SANITIZE=1
# builds with AddressSanitizer and UndefinedBehaviorSanitizer.
BUILD ?= build
SANITIZE ?= 0
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)

.PHONY: setup configure build run test bench maps fuzz soak web serve format clean

setup:
	@bash scripts/setup.sh

configure: setup
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DBUSLINE_SANITIZE=$(SANITIZE) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Opens the game in a window on the menu, on the player's saved settings;
# without a display it says so and plays the level-3 road headless.
run: build
	@./$(BUILD)/busline play

# The browser tests open the WebAssembly build's site: `make web` first.
test: build
	@$(MAKE) --no-print-directory web JOBS=$(JOBS)
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# With the WebAssembly build made (`make web`), its figures follow.
bench: build
	@./$(BUILD)/busline_bench $(if $(FILTER),--filter $(FILTER))
	@$(if $(FILTER),true,bash scripts/web-bench.sh ./$(BUILD)/busline build-web content)

# Top-down pictures of the forty levels, from their descriptions, in $(BUILD)/maps.
maps: build
	@./$(BUILD)/busline map --all $(BUILD)/maps

# Builds the fuzz targets (clang, libFuzzer) in build-fuzz and runs each for
# FUZZ_SECONDS (default 60); findings land in build-fuzz/findings/.
fuzz:
	@bash scripts/fuzz.sh build-fuzz

# Long runs that CI keeps short, in the sanitizer build: the kill test with
# SOAK_ROUNDS rounds, then the monkey on level-bus pairs, SOAK_SECONDS of game
# time each, on one store carried from run to run: at least SOAK_PAIRS pairs
# (all 160 by default), then on until SOAK_MINUTES have passed. SOAK_SEED
# repeats a soak's order and seeds (it prints its own at the start).
SOAK_ROUNDS ?= 3000
SOAK_MINUTES ?= 30
SOAK_SECONDS ?= 60
SOAK_PAIRS ?= 160
SOAK_SEED ?=
soak:
	@$(MAKE) --no-print-directory build BUILD=build-asan SANITIZE=1 BUILD_TYPE=Debug
	@bash tests/reliability/kill_test.sh ./build-asan/busline_savestress $(SOAK_ROUNDS)
	@bash scripts/soak.sh ./build-asan/busline ./build-asan/busline_savestress $(SOAK_MINUTES) $(SOAK_SECONDS) $(SOAK_PAIRS) $(SOAK_SEED)

# The game as WebAssembly (wasm32-wasi, clang 19) in build-web: the module
# and its page in build-web/site, the packed content, and the Node launcher:
# `node build-web/busline.mjs play --level 3 --bus 0 --headless`.
web:
	@bash scripts/setup.sh web
	@cmake -S . -B build-web -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/Wasm32Wasi.cmake \
		-DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build build-web -j $(JOBS)

# Serves build-web/site (`make web` builds it) to a phone on the same network
# over HTTPS, with certificates the setup keeps in the player's data folder
# (CERTIFICATES), and over plain http on 127.0.0.1; it prints the addresses.
# Ports: BUSLINE_HTTPS_PORT (8443), BUSLINE_HTTP_PORT (8080).
DATA_HOME := $(or $(XDG_DATA_HOME),$(HOME)/.local/share)
CERTIFICATES ?= $(or $(BUSLINE_DATA_DIR),$(DATA_HOME)/busline)/https
serve:
	@bash scripts/setup.sh serve "$(CERTIFICATES)"
	@node web/serve.mjs build-web/site --certificates "$(CERTIFICATES)"

format:
	@find src tests bench -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	@rm -rf $(BUILD)
