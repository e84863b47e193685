# The README's commands: `make run` to play, `make test` to test.
BUILD      ?= build
BENCH_DIR  ?= build-release
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=

.PHONY: deps test-deps configure build run test package bench server clean

# Playing needs only the build tier; testing and benchmarks add the test tools.
deps:
	@bash scripts/install-deps

test-deps:
	@bash scripts/install-deps test

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_ARGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@if [ -x $(BUILD)/suisen ]; then exec $(BUILD)/suisen $(ARGS); \
	else echo "suisen: the desktop program is not built yet"; exit 2; fi

test: test-deps
	@$(MAKE) --no-print-directory build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

bench: test-deps
	@cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BENCH_DIR) -j $(JOBS)
	@if [ -x $(BENCH_DIR)/suisen_bench ]; then \
	  if [ -z "$$DISPLAY" ] && command -v xvfb-run >/dev/null; then \
	    SDL_VIDEODRIVER=x11 xvfb-run -a -s "-screen 0 1920x1200x24" $(BENCH_DIR)/suisen_bench $(ARGS); \
	  else $(BENCH_DIR)/suisen_bench $(ARGS); fi; \
	else echo "suisen_bench: no benchmarks are built yet"; exit 2; fi

# The Debian package of the installed game and server, in $(BUILD).
package: build
	@cd $(BUILD) && cpack -G DEB

server: build
	@if [ -x $(BUILD)/suisen-server ]; then exec $(BUILD)/suisen-server $(ARGS); \
	else echo "suisen-server: the game server is not built yet"; exit 2; fi

clean:
	rm -rf $(BUILD) $(BENCH_DIR) build-asan
