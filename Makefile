# The two entry points of the project. Both install missing Debian packages first.
#   make demo   build Release and play the headless demo
#   make test   build with AddressSanitizer + UndefinedBehaviorSanitizer and run every test
#   make play   build Release and play the game in a window
# Also: make rooms (run the room server, ROOMS_ARGS="--port 7811 ..."), make bench,
#       make fuzz (libFuzzer targets in a clang tree, FUZZ_SECONDS per target).

JOBS ?= $(shell nproc)
RELEASE_DIR := build/release
ASAN_DIR := build/asan
FUZZ_DIR := build/fuzz
FUZZ_SECONDS ?= 60
ROOMS_ARGS ?=

.PHONY: demo test play setup release-config release game asan bench rooms fuzz clean

setup:
	@scripts/setup.sh

release-config: setup
	@cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null

release: release-config
	@cmake --build $(RELEASE_DIR) -j $(JOBS)

# The demo and the window need only the game program, not the test and benchmark programs.
game: release-config
	@cmake --build $(RELEASE_DIR) -j $(JOBS) --target kerbside

demo: game
	$(RELEASE_DIR)/src/app/kerbside demo

play: game
	$(RELEASE_DIR)/src/app/kerbside play

asan: setup
	@cmake -S . -B $(ASAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKERBSIDE_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN_DIR) -j $(JOBS)

test: asan
	ctest --test-dir $(ASAN_DIR) --output-on-failure -j $(JOBS)

bench: release
	@for b in $(RELEASE_DIR)/bench/bench_*; do echo "== $$b"; $$b; done

rooms: release
	$(RELEASE_DIR)/src/server/kerbside-rooms $(ROOMS_ARGS)

fuzz: setup
	@cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DKERBSIDE_FUZZ=ON -DKERBSIDE_TESTS=OFF -DKERBSIDE_BENCH=OFF >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzzers
	@scripts/fuzz.sh $(FUZZ_SECONDS) $(FUZZ_DIR)

clean:
	rm -rf build
