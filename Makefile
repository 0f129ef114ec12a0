# The front door. `make` builds everything and cross-checks all four tasks; `make test` builds and
# runs the test suite. Everything else is for CI and for measuring.
#
#   make              build (build/) and run the cross-checker: every designed test (bundled
#                     examples, the files themselves, every named shape and scheduled mutation),
#                     then random tests for its budget; the report page goes to build/crosscheck.html
#   make build        build everything into build/, run nothing
#   make test         build and run every test through CTest
#   make test-asan    the same in build-asan/, under AddressSanitizer and UBSan
#   make check-asan   the cross-checker on the sanitized programs: every designed test (every
#                     capacity and costly extreme of each task), then ASAN_SECONDS of random tests
#   make package      each task as a judge's package in build/package/TASK (tests, validators,
#                     the programs as submissions by verdict, the measured time limit, the
#                     statement as PDF) and as the archive a judge imports, build/package/TASK.zip
#   make bench        benchmark every program, write bench/ tables and plots
#   make clean        remove both build folders

BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)
GENERATOR  := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
CMAKE_ARGS ?=
# The sanitized cross-check's random tests, after its designed tests (which always run in full).
ASAN_SECONDS ?= 60

# Configures DIR with the given options when it has no cache yet or was configured with other
# options: the options of the last configure are kept in DIR/cmake-args. Every project option is
# passed, defaults included, so that dropping one from CMAKE_ARGS really turns it off again.
define configure
	@if [ ! -f $(1)/CMakeCache.txt ] || [ "$$(cat $(1)/cmake-args 2>/dev/null)" != "$(2)" ]; then \
	  cmake -S . -B $(1) $(GENERATOR) $(2) && printf '%s' "$(2)" > $(1)/cmake-args; \
	fi
endef

.PHONY: run build test build-asan test-asan check-asan package bench bench-quick clean

run: build
	$(BUILD)/tools/crosscheck --programs $(BUILD)/bin --html $(BUILD)/crosscheck.html

build:
	$(call configure,$(BUILD),-DCMAKE_BUILD_TYPE=Release -DSANITIZE=OFF -DWERROR=OFF $(CMAKE_ARGS))
	cmake --build $(BUILD) -j $(JOBS)

test: build
	sh tools/run_ctest.sh $(BUILD) -j $(JOBS)

build-asan:
	$(call configure,$(ASAN_BUILD),-DCMAKE_BUILD_TYPE=RelWithDebInfo -DSANITIZE=ON -DWERROR=OFF $(CMAKE_ARGS))
	cmake --build $(ASAN_BUILD) -j $(JOBS)

test-asan: build-asan
	sh tools/run_ctest.sh $(ASAN_BUILD) -j $(JOBS)

check-asan: build-asan
	$(ASAN_BUILD)/tools/crosscheck --programs $(ASAN_BUILD)/bin --seconds $(ASAN_SECONDS) --failures $(ASAN_BUILD)/failures

package: build
	for task in buckets zentrofa tips kettrix; do $(BUILD)/tools/package --task $$task --out $(BUILD)/package/$$task --jobs $(JOBS) || exit 1; done
	tools/package/archive.sh $(BUILD)/package buckets zentrofa tips kettrix

bench: build
	$(BUILD)/tools/bench --programs $(BUILD)/bin --out bench

bench-quick: build
	$(BUILD)/tools/bench --programs $(BUILD)/bin --quick --out $(BUILD)/bench-quick

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
