# The two commands a newcomer needs are `make run` and `make test`; both
# install what is missing first. BUILD picks the build folder, SANITIZE=1
# builds with AddressSanitizer and UndefinedBehaviorSanitizer.
BUILD ?= build
SANITIZE ?= 0
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)

.PHONY: setup configure build run test bench maps fuzz soak format clean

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

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	@./$(BUILD)/busline_bench $(if $(FILTER),--filter $(FILTER))

# Top-down pictures of the forty levels, from their descriptions, in $(BUILD)/maps.
maps: build
	@./$(BUILD)/busline map --all $(BUILD)/maps

# Builds the fuzz targets (clang, libFuzzer) in build-fuzz and runs each for
# FUZZ_SECONDS (default 60); findings land in build-fuzz/findings/.
fuzz:
	@bash scripts/fuzz.sh build-fuzz

# Long runs that CI keeps short: the kill test with many rounds, then the
# monkey on level 3 with seeds 1 to SOAK_MONKEYS, each for SOAK_SECONDS of
# game time on one store that carries over from seed to seed.
SOAK_ROUNDS ?= 3000
SOAK_MONKEYS ?= 20
SOAK_SECONDS ?= 900
soak: build
	@bash tests/reliability/kill_test.sh ./$(BUILD)/busline_savestress $(SOAK_ROUNDS)
	@rm -rf $(BUILD)/soak_store
	@for seed in $$(seq 1 $(SOAK_MONKEYS)); do \
	  ./$(BUILD)/busline play --level 3 --bus 0 --monkey $$seed --seconds $(SOAK_SECONDS) \
	    --headless --quiet --content content --data-dir $(BUILD)/soak_store || exit 1; \
	done

format:
	@find src tests bench -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	@rm -rf $(BUILD)
