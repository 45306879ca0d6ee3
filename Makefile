# The two commands of the README: `make play` and `make test`. `make bench` runs the benchmarks
# (in-process and the real program under Xvfb) and prints one table of figures and targets.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: play test bench setup format clean

setup:
	@scripts/setup

play: setup
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
	cmake --build build -j $(JOBS) --target zirkulon
	./build/zirkulon

test: setup
	cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DZIRKULON_SANITIZE=ON
	cmake --build build-test -j $(JOBS)
	cd build-test && ctest --output-on-failure -j $(JOBS)

bench: setup
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DZIRKULON_BENCH=ON
	cmake --build build-bench -j $(JOBS) --target zirkulon zirkulon_bench
	scripts/bench build-bench

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build build-test build-bench
