# Shortcuts over the CMake presets.
.PHONY: build run test check standalone dev-configure sanitize fuzz bench install package dist repository web test-web test-web-units lint clean

# The platform that `build`, `run`, `test`, `standalone` and `package` are
# for: a row of platforms.txt, native (this machine) by default. The others
# run on this machine's processor only under qemu-user or wine.
TARGET ?= native
targets := $(shell ./platforms.sh targets)
ifeq ($(filter $(TARGET),$(targets)),)
$(error TARGET=$(TARGET): choose one of $(targets))
endif
fact = $(shell ./platforms.sh $(TARGET) $(1))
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

# How many compilers and tests run at once.
JOBS ?= $(shell nproc)

# Several checks may ask for one build folder at once: each cmake that
# configures or builds a folder holds the folder's lock, FOLDER.lock.
locked = mkdir -p $(dir $(1)) && flock $(1).lock
configure = $(call locked,$(2)) cmake --preset $(1) -B $(2) $(toolchain)
build_folder = $(call locked,$(1)) cmake --build $(1) --parallel $(JOBS)

# The tests are built in TEST_DIR and run against the program built there,
# or, with TESTED_PROGRAM, those that run the program run against that one
# (such as the one an archive ships), named to them when they run.
TESTED_PROGRAM ?=
TEST_DIR ?= build/dev$(platform)

build:
	$(call configure,release,build/release$(platform))
	$(call build_folder,build/release$(platform))

# Under the platform's emulator, if it needs one.
run: build
	build/release$(platform)/run.sh

ctest = ctest --test-dir $(1) -j $(JOBS) --output-on-failure --no-tests=error

# Every test is CTest's: its labels say what a test is ("unit"; "program",
# those that run the program; "wasm"). For WASI the units are built for
# wasm and run under Node first, in TEST_DIR; then the runs of the program
# are built natively, in TEST_DIR-program, against that .wasm through the
# launcher, with the check that the optimised .wasm of `make build`,
# made first, and the page's asyncify of it keep their block scans
# functions of their own. Elsewhere the units and the runs are one build.
ifeq ($(system),wasi)
runs_dir := $(TEST_DIR)-program
configure_runs = $(call locked,$(runs_dir)) cmake --preset dev -B $(runs_dir) \
	-DWASM_PROGRAM=$(abspath $(TEST_DIR))/personal-details.wasm -DWASM_LAUNCHER=$(CURDIR)/src/wasi-run.mjs \
	-DWASM_RELEASE_DIR=$(abspath build/release$(platform))
units_dir := $(if $(TESTED_PROGRAM),,$(TEST_DIR))
test_needs := $(if $(TESTED_PROGRAM),,build)
else
runs_dir := $(TEST_DIR)
configure_runs = $(call configure,dev,$(runs_dir))
units_dir :=
test_needs :=
endif
test_units = $(if $(units_dir),$(call configure,dev,$(units_dir)) && $(call build_folder,$(units_dir)) \
	&& $(call ctest,$(units_dir)))

# With TESTED_PROGRAM, only the tests that run the program, against it:
# the build is made first if it is missing, and nothing else runs again.
tested_program = $(if $(TESTED_PROGRAM),TESTED_PROGRAM=$(abspath $(TESTED_PROGRAM)))
tested_labels = $(if $(TESTED_PROGRAM),-L program)

test: $(test_needs)
	$(if $(TESTED_PROGRAM),test -e $(TESTED_PROGRAM))
	$(test_units)
	$(configure_runs)
	$(call build_folder,$(runs_dir))
	$(tested_program) $(call ctest,$(runs_dir)) $(tested_labels)

# The quick loop of development: the jobs of `tests/jobs/checks.sh quick`,
# side by side; .ci/run runs every check.
check: node_modules
	tests/jobs/checks.sh quick

# The program as the archives ship it: statically linked, stripped.
standalone:
	$(call configure,standalone,build/standalone$(platform))
	$(call build_folder,build/standalone$(platform))

# The compile commands of the dev build, for lint.
dev-configure:
	$(call configure,dev,build/dev$(platform))

sanitize:
	$(call locked,build/sanitize) cmake --preset sanitize
	$(call locked,build/sanitize) cmake --build --preset sanitize --parallel $(JOBS)
	ctest --preset sanitize -j $(JOBS)

FUZZ_SECONDS ?= 60

# Runs the fuzzer from the seeds; a finding is saved in build/fuzz and fails.
fuzz:
	$(call locked,build/fuzz) cmake --preset fuzz
	$(call locked,build/fuzz) cmake --build --preset fuzz --parallel $(JOBS)
	mkdir -p build/fuzz/corpus
	build/fuzz/tests/fuzz/dialogue_fuzzer -max_total_time=$(FUZZ_SECONDS) -timeout=10 \
		-artifact_prefix=build/fuzz/ -print_final_stats=1 build/fuzz/corpus tests/fuzz/corpus

lint: node_modules
	$(MAKE) --no-print-directory dev-configure
	$(MAKE) --no-print-directory dev-configure TARGET=windows
	tests/lint/lint.sh

PREFIX ?= /usr/local

install: build
	cmake --install build/release --prefix $(PREFIX)

version = $(shell dpkg-parsechangelog -S Version)

# build/personal-details_<version>_<arch>.deb, with the debug symbols'
# package, the .buildinfo and the .changes beside it: dpkg-buildpackage on
# a copy of the tree in build/package(-TARGET)/personal-details-<version>,
# a folder for each processor, so that several build at once. For another
# processor it cross-builds, as Debian does, without running tests.
host_arch = $(call fact,debian)
ifeq ($(TARGET),native)
package_build := dpkg-buildpackage -us -uc -b
else
package_build = $(if $(filter -,$(host_arch)),$(error TARGET=$(TARGET) has no Debian \
	architecture to package for: see platforms.txt),DEB_BUILD_OPTIONS=nocheck \
	dpkg-buildpackage -us -uc -b --host-arch $(host_arch) -Pnocheck)
endif

package_dir = build/package$(platform)

# `make dist` builds the packages too: a build of one processor's package
# holds its folder's lock, so that two of them take turns.
package:
	$(call locked,$(package_dir)) sh -c 'rm -rf $(package_dir) && \
		dist/copy_source.sh $(package_dir)/personal-details-$(version) && \
		(cd $(package_dir)/personal-details-$(version) && $(package_build)) && \
		mv $(package_dir)/*.deb $(package_dir)/*.buildinfo $(package_dir)/*.changes build/'

# The page: build/web/personal-details.html, one file with the program (as
# built for WASI, and transformed by asyncify for browsers without JSPI),
# and the page's script, which esbuild bundles from web/page_main.js with
# the terminal, and the terminal's style; beside it the manifest, the icon
# and the service worker that make it an app over http(s).
node_modules: package.json package-lock.json
	npm ci --no-audit --no-fund
	touch node_modules

web: node_modules
	$(MAKE) --no-print-directory build TARGET=wasi
	mkdir -p build/web
	node web/build_page.mjs build/release-wasi/personal-details.wasm \
		build/release-wasi/personal-details-asyncify.wasm build/web/personal-details.html

# The page in headless Chromium and Firefox, against the native program in
# tmux: two test files at a time, which wins back the browser starts that
# each file makes for its own tests.
test-web: web build
	node --test --test-concurrency=2 $(web_units) web/browser_tests/*_test.mjs

# The page's units that know nothing of the browser, each tested under Node
# by the test beside it; NODE may be another Node, such as one in a root.
web_units = $(wildcard web/*_test.mjs)
NODE ?= node
test-web-units:
	$(NODE) --test $(web_units)

# build/dist/: an archive for each platform, the source's, the Debian
# packages and SHA256SUMS; signed, SHA256SUMS.asc, with SIGNING_KEY.
dist:
	dist/make_archives.sh

# The apt repository of the packages in build/dist/, in build/repository/
# or the folder REPOSITORY names, added to those already in its pool,
# signed with SIGNING_KEY (a fingerprint, of a key in GNUPGHOME's home).
repository:
	dist/make_repository.sh $(REPOSITORY)

clean:
	rm -rf build

BENCH_SIZE ?= 1G
# How many runs the page's heap is measured after, in one page.
BENCH_RUNS ?= 300
# The page that the page of now is measured beside: the last before its
# start was made quick on a slow phone.
earlier_page := d8a3120

# The release build and, beside it, the archives' statically linked one;
# the .wasm under Node; the page, beside the page as an earlier commit
# made it; a long line's keys; then long answers
# against their floors, with a build that scans with SSE2 alone beside the
# release. Every part runs, and the run fails at the end if a target is
# missed; the figures go into doc/benchmarks.md, which the docs link to.
bench: build standalone web
	bench/page_at.sh $(earlier_page) build/release-wasi/personal-details.wasm \
		build/release-wasi/personal-details-asyncify.wasm build/bench/page-$(earlier_page).html
	$(call configure,release,build/release-sse2) -DCMAKE_CXX_FLAGS=-DBLOCK_SCAN_NO_AVX2
	cmake --build build/release-sse2
	bench/all.sh doc/benchmarks.md $(BENCH_SIZE) $(BENCH_RUNS) build/bench/page-$(earlier_page).html
