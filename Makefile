# The two commands of the README, plus benchmarks; the configurations are CMakePresets.json's.
JOBS ?= $(shell nproc)

.PHONY: run test bench deps

deps:
	scripts/install-deps

run: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	build/release/ovolan

test: deps
	cmake --preset test
	cmake --build --preset test -j $(JOBS)
	xvfb-run -a -s "-screen 0 1600x1000x24" ctest --preset test -j $(JOBS)

bench: deps
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS)
	build/bench/ovolan_bench
