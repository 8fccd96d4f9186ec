# Shortcuts over the CMake presets.
.PHONY: build run test sanitize fuzz bench install package lint clean

# The platform that `build`, `run` and `test` are for: native (this
# machine), aarch64, s390x or windows. The others run on this machine's only.
TARGET ?= native
ifeq ($(filter $(TARGET),native aarch64 s390x windows),)
$(error TARGET=$(TARGET): choose native, aarch64, s390x or windows)
endif
program := personal-details
ifeq ($(TARGET),native)
platform :=
launcher :=
else ifeq ($(TARGET),windows)
platform := -windows
program := personal-details.exe
launcher := env WINEPREFIX=$(CURDIR)/build/release-windows/wine-prefix WINEDEBUG=-all \
	WINEDLLOVERRIDES=winemenubuilder.exe,mscoree,mshtml=d wine
else
platform := -$(TARGET)
launcher := qemu-$(TARGET) -L /usr/$(TARGET)-linux-gnu
endif

build:
	cmake --preset release$(platform)
	cmake --build --preset release$(platform)

run: build
	$(launcher) ./build/release$(platform)/$(program)

test:
	cmake --preset dev$(platform)
	cmake --build --preset dev$(platform) -j
	ctest --preset dev$(platform) -j 4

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
	cmake --preset dev-windows
	tests/lint.sh

PREFIX ?= /usr/local

install: build
	cmake --install build/release --prefix $(PREFIX)

version = $(shell dpkg-parsechangelog -S Version)

# build/personal-details_<version>_<arch>.deb, with the debug symbols'
# package, the .buildinfo and the .changes beside it: dpkg-buildpackage on
# a copy of the tree in build/personal-details-<version>.
package:
	rm -rf build/personal-details-$(version)
	mkdir -p build/personal-details-$(version)
	tar -c --exclude=./build --exclude=./.git . | tar -x -C build/personal-details-$(version)
	cd build/personal-details-$(version) && dpkg-buildpackage -us -uc -b

clean:
	rm -rf build

BENCH_SIZE ?= 1G

bench: build
	bench/run.sh build/release/personal-details $(BENCH_SIZE)
