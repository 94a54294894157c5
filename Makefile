# The two commands a newcomer needs are `make run` and `make test`; both
# install what is missing first. BUILD picks the build folder, SANITIZE=1
# builds with AddressSanitizer and UndefinedBehaviorSanitizer.
BUILD ?= build
SANITIZE ?= 0
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)

.PHONY: setup configure build run test bench format clean

setup:
	@bash scripts/setup.sh

configure: setup
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DBUSLINE_SANITIZE=$(SANITIZE) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Plays the road of one level headless and tells it; --fresh plays on
# settings in memory, so the player's progress is never touched and every
# run prints the same.
run: build
	@./$(BUILD)/busline play --fresh

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	@./$(BUILD)/busline_bench $(if $(FILTER),--filter $(FILTER))

format:
	@find src tests bench -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	@rm -rf $(BUILD)
