# The two commands of the README, plus benchmarks.
JOBS ?= $(shell nproc)
RELEASE := build/release
TESTING := build/test

.PHONY: run test bench deps

deps:
	scripts/install-deps

run: deps
	cmake -S . -B $(RELEASE) -G Ninja -DCMAKE_BUILD_TYPE=Release -DOVOLAN_TESTS=OFF -DOVOLAN_BENCH=OFF
	cmake --build $(RELEASE) --target ovolan -j $(JOBS)
	$(RELEASE)/ovolan

test: deps
	cmake -S . -B $(TESTING) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOVOLAN_SANITIZE=ON -DOVOLAN_BENCH=OFF
	cmake --build $(TESTING) -j $(JOBS)
	UBSAN_OPTIONS=print_stacktrace=1 \
	xvfb-run -a -s "-screen 0 1600x1000x24" ctest --test-dir $(TESTING) -j $(JOBS) --output-on-failure --timeout 600

bench: deps
	cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DOVOLAN_TESTS=OFF
	cmake --build build/bench --target ovolan_bench -j $(JOBS)
	build/bench/bench/ovolan_bench
