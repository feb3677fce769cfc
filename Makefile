# The two entry points of the project. Both install missing Debian packages first.
#   make demo   build Release and play the headless demo
#   make test   build with AddressSanitizer + UndefinedBehaviorSanitizer and run every test

JOBS ?= $(shell nproc)
RELEASE_DIR := build/release
ASAN_DIR := build/asan

.PHONY: demo test setup release-config release asan bench clean

setup:
	@scripts/setup.sh

release-config: setup
	@cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null

release: release-config
	@cmake --build $(RELEASE_DIR) -j $(JOBS)

# The demo needs only the game program, not the test and benchmark programs.
demo: release-config
	@cmake --build $(RELEASE_DIR) -j $(JOBS) --target kerbside
	$(RELEASE_DIR)/src/app/kerbside demo

asan: setup
	@cmake -S . -B $(ASAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKERBSIDE_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN_DIR) -j $(JOBS)

test: asan
	ctest --test-dir $(ASAN_DIR) --output-on-failure -j $(JOBS)

bench: release
	@for b in $(RELEASE_DIR)/bench/bench_*; do echo "== $$b"; $$b; done

clean:
	rm -rf build
