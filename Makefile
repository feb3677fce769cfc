# The two entry points of the project. Both install missing Debian packages first.
#   make demo   build Release and play the headless demo
#   make test   build with AddressSanitizer + UndefinedBehaviorSanitizer and run every test
#   make play   build Release and play the game in a window

JOBS ?= $(shell nproc)
RELEASE_DIR := build/release
ASAN_DIR := build/asan

.PHONY: demo test play setup release-config release game asan bench clean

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

clean:
	rm -rf build
