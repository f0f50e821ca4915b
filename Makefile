# make test: build and run every test, optimised and with sanitizers.
# make run:  build, then run the program on the bundled example, in a fresh
#            scratch folder (build/run).
JOBS ?= $(shell nproc)

.PHONY: all build build-asan run test test-release test-asan bench fuzz clean

all: build

build:
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build -j $(JOBS)

build-asan:
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=ON
	cmake --build build-asan -j $(JOBS)

run: build
	rm -rf build/run
	mkdir -p build/run
	cp program/example/pulsar.cmf build/run/
	cd build/run && ../program/pulsar -cmf pulsar.cmf

test-release: build
	cd build && ctest --output-on-failure -j $(JOBS)

test-asan: build-asan
	cd build-asan && ASAN_OPTIONS=allocator_may_return_null=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS)

test: test-release test-asan

bench:
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DQV_TESTS=OFF -DQV_BENCH=ON
	cmake --build build-bench -j $(JOBS)

# make fuzz: builds the fuzz target of the Header Array readers (clang++-14,
# libFuzzer, sanitizers) in build-fuzz, replays the past crash inputs kept in
# fuzz/crashes, then fuzzes for FUZZ_TIME seconds with a fixed seed, starting
# from the seed files in fuzz/corpus (new inputs go to build-fuzz/corpus).
FUZZ_TIME ?= 60
FUZZ_FLAGS = -timeout=10 -max_len=40000 -artifact_prefix=build-fuzz/artifacts/

fuzz:
	cmake -S fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build-fuzz -j $(JOBS) --target headerarray_fuzz
	rm -rf build-fuzz/corpus build-fuzz/artifacts
	mkdir -p build-fuzz/corpus build-fuzz/artifacts
	crashes=$$(find fuzz/crashes -type f ! -name .gitkeep | sort); \
	  if [ -n "$$crashes" ]; then build-fuzz/headerarray_fuzz $(FUZZ_FLAGS) $$crashes; fi
	build-fuzz/headerarray_fuzz -seed=1 -max_total_time=$(FUZZ_TIME) $(FUZZ_FLAGS) \
	  build-fuzz/corpus fuzz/corpus

clean:
	rm -rf build build-asan build-bench
