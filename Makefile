# The two commands of the README, and a few more for developers.
#   make run    set up, build and launch Harkwell
#   make test   set up, build and run every test
#   make bench  build and run the benchmarks
#   make fuzz   build the fuzz targets with clang and run each for FUZZ_SECONDS (default 60)

BUILD_DIR ?= build
CMAKE_ARGS ?=
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60

.PHONY: setup build run test bench fuzz clean

setup:
	bash scripts/setup

build: setup
	cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_ARGS)
	cmake --build $(BUILD_DIR) -j $(JOBS)

# Without an audio CD in a drive and without HARKWELL_VOLUMES, a spoken demo disc (made once
# under the cache folder) stands in for one.
run: build
	@volumes="$${HARKWELL_VOLUMES:-}"; \
	if [ -z "$$volumes" ] && ! bash scripts/audio-cd-present; then volumes=$$(bash scripts/demo-disc); fi; \
	HARKWELL_VOLUMES="$$volumes" $(BUILD_DIR)/harkwell

test: build
	bash tests/harness/run-tests $(BUILD_DIR)

bench: setup
	cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_ARGS) -DHARKWELL_BENCH=ON
	cmake --build $(BUILD_DIR) --target benchmarks -j $(JOBS)
	bash scripts/run-benchmarks $(BUILD_DIR)/bench

fuzz:
	bash scripts/setup fuzz
	CC=clang-16 CXX=clang++-16 cmake -S . -B build-fuzz -G Ninja -DHARKWELL_FUZZ=ON -DHARKWELL_TESTS=OFF \
		-DHARKWELL_APP=OFF -DHARKWELL_BENCH=OFF
	cmake --build build-fuzz --target fuzzers -j $(JOBS)
	bash scripts/fuzz build-fuzz $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD_DIR) build-asan build-fuzz
