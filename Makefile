# Shortcuts over the CMake presets.
.PHONY: build run test standalone dev-configure sanitize fuzz bench install package dist web test-web lint clean

# The platform that `build`, `run`, `test`, `standalone` and `package` are
# for: a row of platforms.txt, native (this machine) by default. The others
# run on this machine's processor only under qemu-user or wine.
TARGET ?= native
targets := $(shell dist/platforms.sh targets)
ifeq ($(filter $(TARGET),$(targets)),)
$(error TARGET=$(TARGET): choose one of $(targets))
endif
fact = $(shell dist/platforms.sh $(TARGET) $(1))
system := $(call fact,system)

# Each kind of build (a preset) goes to build/KIND for this machine and to
# build/KIND-TARGET for another platform, whose toolchain reads its row.
ifeq ($(TARGET),native)
platform :=
toolchain :=
else ifeq ($(system),windows)
platform := -$(TARGET)
toolchain := --toolchain cmake/toolchains/x86_64-w64-mingw32.cmake -DPLATFORM=$(TARGET)
else ifeq ($(system),wasi)
platform := -$(TARGET)
toolchain := --toolchain cmake/toolchains/wasm32-wasi.cmake -DPLATFORM=$(TARGET)
else
platform := -$(TARGET)
toolchain := --toolchain cmake/toolchains/linux-cross.cmake -DPLATFORM=$(TARGET)
endif
configure = cmake --preset $(1) -B $(2) $(toolchain)

# The tests run against the program built here, or against TESTED_PROGRAM,
# such as the one an archive ships, from a build of their own in TEST_DIR.
TESTED_PROGRAM ?=
TEST_DIR ?= build/dev$(platform)

build:
	$(call configure,release,build/release$(platform))
	cmake --build build/release$(platform)

# Under the platform's emulator, if it needs one.
run: build
	build/release$(platform)/run.sh

ctest = ctest --test-dir $(1) -j 4 --output-on-failure --no-tests=error

# For WASI the units are built for wasm and run under Node, and the runs of
# the program are built natively, in TEST_DIR-program: against the .wasm,
# through the launcher, or against a command that runs it under Node, such
# as the npm package's. Elsewhere the units and the runs are one build.
ifeq ($(system),wasi)
wasi_program := $(abspath $(or $(TESTED_PROGRAM),$(TEST_DIR)/personal-details.wasm))
program_tests = cmake --preset dev -B $(TEST_DIR)-program -DTESTED_PROGRAM=$(wasi_program) \
	$(if $(filter %.wasm,$(wasi_program)),-DTESTED_PROGRAM_LAUNCHER=$(CURDIR)/cmake/wasi-run.mjs \
	-DTESTED_PROGRAM_UNDER_NODE=OFF,-DTESTED_PROGRAM_LAUNCHER= -DTESTED_PROGRAM_UNDER_NODE=ON) && \
	cmake --build $(TEST_DIR)-program -j && $(call ctest,$(TEST_DIR)-program)
else
tested_program := $(if $(TESTED_PROGRAM),-DTESTED_PROGRAM=$(TESTED_PROGRAM))
program_tests :=
endif

test:
	$(call configure,dev,$(TEST_DIR)) $(tested_program)
	cmake --build $(TEST_DIR) -j
	$(call ctest,$(TEST_DIR))
	$(program_tests)

# The program as the archives ship it: statically linked, stripped.
standalone:
	$(call configure,standalone,build/standalone$(platform))
	cmake --build build/standalone$(platform) -j

# The compile commands of the dev build, for lint.
dev-configure:
	$(call configure,dev,build/dev$(platform))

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

lint: node_modules
	$(MAKE) --no-print-directory dev-configure
	$(MAKE) --no-print-directory dev-configure TARGET=windows
	tests/lint.sh

PREFIX ?= /usr/local

install: build
	cmake --install build/release --prefix $(PREFIX)

version = $(shell dpkg-parsechangelog -S Version)

# build/personal-details_<version>_<arch>.deb, with the debug symbols'
# package, the .buildinfo and the .changes beside it: dpkg-buildpackage on
# a copy of the tree in build/personal-details-<version>. For another
# processor it cross-builds, as Debian does, without running tests.
host_arch = $(call fact,debian)
ifeq ($(TARGET),native)
package_build := dpkg-buildpackage -us -uc -b
else
package_build = $(if $(filter -,$(host_arch)),$(error TARGET=$(TARGET) has no Debian \
	architecture to package for: see platforms.txt),DEB_BUILD_OPTIONS=nocheck \
	dpkg-buildpackage -us -uc -b --host-arch $(host_arch) -Pnocheck)
endif

package:
	dist/copy_source.sh build/personal-details-$(version)
	cd build/personal-details-$(version) && $(package_build)

# The page: build/web/personal-details.html, one file with the program (as
# built for WASI, and transformed by asyncify for browsers without JSPI),
# the terminal and its style.
node_modules: package.json package-lock.json
	npm ci --no-audit --no-fund
	touch node_modules

web: node_modules
	$(MAKE) --no-print-directory build TARGET=wasi
	mkdir -p build/web
	wasm-opt -O2 --asyncify --pass-arg=asyncify-imports@wasi_snapshot_preview1.fd_read \
		build/release-wasi/personal-details.wasm -o build/web/personal-details-asyncify.wasm
	node web/build_page.mjs build/release-wasi/personal-details.wasm \
		build/web/personal-details-asyncify.wasm build/web/personal-details.html

# The page in headless Chromium and Firefox, against the native program in
# tmux.
test-web: web build
	node --test --test-concurrency=1 web/line_discipline_test.mjs web/page_test.mjs

# build/dist/: an archive for each platform, the source's and SHA256SUMS.
dist:
	dist/make_archives.sh

clean:
	rm -rf build

BENCH_SIZE ?= 1G

# The release build and, beside it, the archives' statically linked one;
# then the .wasm under Node, and the page; then long answers against their
# floors, with a build that scans with SSE2 alone beside the release.
bench: build standalone web
	bench/run.sh build/release/personal-details $(BENCH_SIZE) build/standalone/personal-details
	bench/wasm.sh build/release-wasi/personal-details.wasm build/release/personal-details \
		build/web/personal-details.html
	$(call configure,release,build/release-sse2) -DCMAKE_CXX_FLAGS=-DBLOCK_SCAN_NO_AVX2
	cmake --build build/release-sse2
	bench/floors.sh build/release/personal-details build/release-sse2/personal-details \
		build/release-wasi/personal-details.wasm
