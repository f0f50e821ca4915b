# make test: build and run every test, optimised and with sanitizers.
# make run:  build the program only, then run it on the bundled example
#            (pulsar/example/pulsar.cmf), in a fresh scratch folder
#            (build/run).
JOBS ?= $(shell nproc)

.PHONY: all build build-asan run run-configure test test-release test-asan bench fuzz clean

all: build

build:
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQV_TESTS=ON
	cmake --build build -j $(JOBS)

build-asan:
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=ON
	cmake --build build-asan -j $(JOBS)

# The build folder of make run, and further flags for its first configure
# (CI configures a scratch folder with GoogleTest's package search
# disabled, to check that make run needs neither GoogleTest nor Fortran).
RUN_BUILD ?= build
RUN_CMAKE_FLAGS ?=

# A new build folder is configured without the tests, so that make run
# needs only a C++ compiler, CMake, make and the reference BLAS (neither
# GoogleTest nor a Fortran compiler); one already configured (by make test,
# with the tests) is configured again as it is.
run-configure:
	cmake -S . -B $(RUN_BUILD) $(if $(wildcard $(RUN_BUILD)/CMakeCache.txt),,-DCMAKE_BUILD_TYPE=Release -DQV_TESTS=OFF $(RUN_CMAKE_FLAGS))

# Builds only the program and what it needs (its Auxiliary files beside it
# and the example's data file), not the tests; then runs the example's
# pulsar.cmf in the emptied build/run, with the example's Command files and
# the data file from the build tree.
run: run-configure
	cmake --build $(RUN_BUILD) -j $(JOBS) --target pulsar
	rm -rf $(RUN_BUILD)/run
	mkdir -p $(RUN_BUILD)/run
	cp pulsar/example/pulsar.cmf pulsar/example/start.cmf \
	  $(RUN_BUILD)/pulsar/example/pulsar_in.har $(RUN_BUILD)/run/
	cd $(RUN_BUILD)/run && ../pulsar/pulsar -cmf pulsar.cmf

test-release: build
	cd build && ctest --output-on-failure -j $(JOBS)

test-asan: build-asan
	cd build-asan && ASAN_OPTIONS=allocator_may_return_null=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS)

test: test-release test-asan

# make bench first installs, with one "apt-get update", the packages the
# benchmarks need that are missing (KLU from SuiteSparse, Google Benchmark,
# the reference BLAS).
BENCH_PACKAGES := libbenchmark-dev libblas-dev libsuitesparse-dev

bench:
	@missing=""; for p in $(BENCH_PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "installing:$$missing"; \
	  DEBIAN_FRONTEND=noninteractive apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y $$missing; \
	fi
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DQV_TESTS=OFF -DQV_BENCH=ON
	cmake --build build-bench -j $(JOBS)

# make fuzz: builds the fuzz targets (clang++-14, libFuzzer, sanitizers) in
# build-fuzz: the Header Array readers (seeds fuzz/corpus, past crash inputs
# fuzz/crashes), the text readers (seeds fuzz/corpus_text, past crash
# inputs fuzz/crashes_text) and the command line (seeds fuzz/corpus_cmdline,
# past crash inputs fuzz/crashes_cmdline). Each target first replays its past crash
# inputs, then fuzzes for FUZZ_TIME seconds with a fixed seed (new inputs go
# to build-fuzz/corpus-<target>).
# The readers of text data files: seeds fuzz/corpus_textdata, past crash
# inputs fuzz/crashes_textdata.
# The Command-file reader: seeds fuzz/corpus_cmf, past crash inputs
# fuzz/crashes_cmf. The readers of the Auxiliary files: seeds
# fuzz/corpus_aux, past crash inputs fuzz/crashes_aux. The program options
# of the command line: seeds fuzz/corpus_options, past crash inputs
# fuzz/crashes_options. The extra statements: seeds fuzz/corpus_extra, past
# crash inputs fuzz/crashes_extra.
FUZZ_TIME ?= 60
# -handle_xfsz=0: a write past the targets' file-size limit fails and is
# reported by the code under test; libFuzzer must not take the signal for a
# crash.
FUZZ_FLAGS = -timeout=10 -max_len=40000 -handle_xfsz=0 -artifact_prefix=$(CURDIR)/build-fuzz/artifacts/

define fuzz_target
	rm -rf build-fuzz/corpus-$(1)
	mkdir -p build-fuzz/corpus-$(1) build-fuzz/artifacts
	crashes=$$(find $(3) -type f ! -name .gitkeep 2>/dev/null | sort); \
	  if [ -n "$$crashes" ]; then build-fuzz/$(1) $(FUZZ_FLAGS) $$crashes; fi
	build-fuzz/$(1) -seed=1 -max_total_time=$(FUZZ_TIME) $(FUZZ_FLAGS) \
	  build-fuzz/corpus-$(1) $(2)
endef

fuzz:
	cmake -S fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build-fuzz -j $(JOBS) --target headerarray_fuzz text_input_fuzz text_data_fuzz command_line_fuzz command_file_fuzz auxiliary_files_fuzz program_options_fuzz extra_statements_fuzz
	rm -rf build-fuzz/artifacts
	$(call fuzz_target,headerarray_fuzz,fuzz/corpus,fuzz/crashes)
	$(call fuzz_target,text_input_fuzz,fuzz/corpus_text,fuzz/crashes_text)
	$(call fuzz_target,text_data_fuzz,fuzz/corpus_textdata,fuzz/crashes_textdata)
	$(call fuzz_target,command_line_fuzz,fuzz/corpus_cmdline,fuzz/crashes_cmdline)
	$(call fuzz_target,command_file_fuzz,fuzz/corpus_cmf,fuzz/crashes_cmf)
	$(call fuzz_target,auxiliary_files_fuzz,fuzz/corpus_aux,fuzz/crashes_aux)
	$(call fuzz_target,program_options_fuzz,fuzz/corpus_options,fuzz/crashes_options)
	$(call fuzz_target,extra_statements_fuzz,fuzz/corpus_extra,fuzz/crashes_extra)

clean:
	rm -rf build build-asan build-bench
