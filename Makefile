# Shortcuts over the CMake presets.
.PHONY: build run test sanitize fuzz bench install package lint clean

build:
	cmake --preset release
	cmake --build --preset release

run: build
	./build/release/personal-details

test:
	cmake --preset dev
	cmake --build --preset dev -j
	ctest --preset dev -j 4

sanitize:
	cmake --preset sanitize
	cmake --build --preset sanitize -j
	ctest --preset sanitize -j 4

FUZZ_SECONDS ?= 60

# Runs the fuzzer from the seeds; a finding is saved in build/fuzz and fails.
fuzz:
	cmake --preset fuzz
	cmake --build --preset fuzz -j
	mkdir -p build/fuzz/corpus
	build/fuzz/tests/fuzz/dialogue_fuzzer -max_total_time=$(FUZZ_SECONDS) -timeout=10 \
		-artifact_prefix=build/fuzz/ -print_final_stats=1 build/fuzz/corpus tests/fuzz/corpus

lint:
	cmake --preset dev
	tests/lint.sh

PREFIX ?= /usr/local

install: build
	cmake --install build/release --prefix $(PREFIX)

# build/release/personal-details_<version>_<arch>.deb
package: build
	cd build/release && cpack

clean:
	rm -rf build

BENCH_SIZE ?= 1G

bench: build
	bench/run.sh build/release/personal-details $(BENCH_SIZE)
