# The front door. `make` builds everything and cross-checks all four tasks; `make test` builds and
# runs the test suite. Everything else is for CI and for measuring.
#
#   make              build (build/) and run the cross-checker: bundled examples + random tests
#   make test         build and run every test through CTest
#   make test-asan    the same in build-asan/, under AddressSanitizer and UBSan
#   make bench        benchmark every program, write bench/ tables and plots
#   make clean        remove both build folders

BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)
GENERATOR  := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
CMAKE_ARGS ?=

.PHONY: run build test build-asan test-asan bench bench-quick clean

run: build
	$(BUILD)/tools/crosscheck --programs $(BUILD)/bin

build:
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release $(CMAKE_ARGS)
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

build-asan:
	@test -f $(ASAN_BUILD)/CMakeCache.txt || cmake -S . -B $(ASAN_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSANITIZE=ON $(CMAKE_ARGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)

test-asan: build-asan
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

bench: build
	$(BUILD)/tools/bench --programs $(BUILD)/bin --out bench

bench-quick: build
	$(BUILD)/tools/bench --programs $(BUILD)/bin --quick --out $(BUILD)/bench-quick

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
