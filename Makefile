# The two commands of the README: `make play` and `make test`. `make bench` runs the benchmarks
# (in-process, the real program under Xvfb, and the browser site when `make web` has built it)
# and prints one table of figures and targets,
# `make fuzz` the fuzz targets (FUZZ_SECONDS each), `make soak` a long soak.
# `make install` / `make uninstall` (PREFIX, default /usr/local) and `make package` (the game's
# .deb and zirkulon-server's).
# `make windows` cross-builds the Windows zip and installer into build-windows/, `make test-windows`
# tests them under Wine.
# `make web` builds the browser site in build-web/, `make serve-web` serves it on 127.0.0.1
# (WEB_PORT), `make test-web` plays it in headless Chromium.
# `make server` builds zirkulon-server (the shared hall of fame) in build-server/, `make
# serve-online` runs it on 127.0.0.1 (PORT, SERVER_ARGS) with a PostgreSQL cluster of its own,
# serving the table's page at / and the browser site at /play/, `make test-server` tests it; `make install-server` installs it (PREFIX).
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local
FUZZ_SECONDS ?= 120

.PHONY: play test bench soak fuzz setup format clean release install uninstall package windows \
	test-windows web serve-web test-web server serve-online test-server install-server

setup:
	@scripts/setup

play: release
	./build/zirkulon

test: setup
	cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DZIRKULON_SANITIZE=ON
	cmake --build build-test -j $(JOBS)
	cd build-test && ctest --output-on-failure -j $(JOBS)

bench: setup
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DZIRKULON_BENCH=ON
	cmake --build build-bench -j $(JOBS) --target zirkulon zirkulon_bench
	scripts/bench build-bench $$([ -f build-web/index.html ] && echo --web build-web) \
	  $$([ -x build-server/zirkulon-server ] && echo --server build-server)

# A long soak of random play in the sanitised build: make soak FRAMES=1000000 SEED=1 SEEDS=20
FRAMES ?= 200000
SEED ?= 1
SEEDS ?= 4
soak: setup
	cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DZIRKULON_SANITIZE=ON
	cmake --build build-test -j $(JOBS) --target zirkulon_soak
	cd build-test && ./zirkulon_soak $(FRAMES) $(SEED) $(SEEDS)

# The Release build in build/ that `play`, `install` and `package` use.
release: setup
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
	cmake --build build -j $(JOBS) --target zirkulon

install: release
	DESTDIR="$(DESTDIR)" cmake --install build --prefix "$(PREFIX)"

uninstall:
	cmake -DPREFIX="$(PREFIX)" -P build/uninstall.cmake

# The game's .deb and the server's, both in build/: zirkulon_<version>_<arch>.deb and
# zirkulon-server_<version>_<arch>.deb (the server built in build-server/, as `make server`).
package: release server
	cd build && cpack
	cd build-server && cpack --config CPackServerConfig.cmake -B "$(CURDIR)/build"

windows:
	@scripts/setup windows
	JOBS=$(JOBS) scripts/windows-build

test-windows: windows
	JOBS=$(JOBS) scripts/windows-test

fuzz:
	@scripts/setup fuzz
	cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
	  -DCMAKE_CXX_COMPILER=clang++ -DZIRKULON_FUZZ=ON
	cmake --build build-fuzz -j $(JOBS) --target fuzz_targets
	scripts/fuzz build-fuzz $(FUZZ_SECONDS)

# The browser site: the assets from the desktop build's generator, the libraries built once by
# scripts/web-libs, the program linked by Emscripten (web/CMakeLists.txt). Emscripten's
# JavaScript optimiser finds acorn in Debian's folder of Node modules.
WEB_PORT ?= 8000
WEB_ENV = NODE_PATH=/usr/share/nodejs
web: setup
	@scripts/setup web
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
	cmake --build build -j $(JOBS) --target assets
	libs=$$(scripts/web-libs) && $(WEB_ENV) emcmake cmake -S web -B build-web-cmake \
	  -DWEB_LIBS="$$libs" -DASSET_DIR="$(CURDIR)/build" -DSITE_DIR="$(CURDIR)/build-web"
	$(WEB_ENV) cmake --build build-web-cmake -j $(JOBS)

serve-web: web
	@echo "Zirkulon: http://127.0.0.1:$(WEB_PORT)/"
	node tests/web/serve.mjs build-web $(WEB_PORT)

# The Linux program in build/ verifies a game recorded in the browser.
test-web: web
	cmake --build build -j $(JOBS) --target zirkulon
	cd tests/web && npm ci --no-audit --no-fund --loglevel=error
	cd tests/web && node --test --test-concurrency=1

# zirkulon-server in build-server/, beside the game's own program that plays the replays.
server: setup
	@scripts/setup server
	cmake -S . -B build-server -DCMAKE_BUILD_TYPE=Release -DZIRKULON_SERVER=ON
	cmake --build build-server -j $(JOBS) --target zirkulon-server zirkulon

PORT ?= 8080
SERVER_ARGS ?=
serve-online: server web
	scripts/serve-online build-server $(PORT) --site build-web $(SERVER_ARGS)

# The table's page is tested with the browser site it serves, in Chromium; the game's sharing
# with the programs of the end-to-end tests, the Linux one and (with the zip of `windows`) the
# Windows one under Wine.
test-server: server web windows
	cd tests/web && npm ci --no-audit --no-fund --loglevel=error
	cmake --build build-server -j $(JOBS) --target zirkulon_e2e zirkulon_wine_e2e
	scripts/wine-prefixes
	cd build-server && ctest -L server --output-on-failure -j $(JOBS)

install-server: server
	DESTDIR="$(DESTDIR)" cmake --install build-server --prefix "$(PREFIX)"

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build build-test build-bench build-fuzz build-windows build-windows-host build-web \
	  build-web-cmake build-server
