# Shortcuts over the CMake presets.
.PHONY: build run test sanitize fuzz bench install package dist lint clean

# The platform that `build`, `run`, `test` and `package` are for: native
# (this machine), aarch64, armhf, s390x or windows. The others run on this
# machine's only, under qemu-user or wine.
TARGET ?= native
ifeq ($(filter $(TARGET),native aarch64 armhf s390x windows),)
$(error TARGET=$(TARGET): choose native, aarch64, armhf, s390x or windows)
endif
program := personal-details
platform := -$(TARGET)
# Each Linux processor: its cross compiler's triple, qemu-user's name for
# it, its dynamic loader and Debian's name for the architecture.
aarch64 := aarch64-linux-gnu qemu-aarch64 ld-linux-aarch64.so.1 arm64
armhf := arm-linux-gnueabihf qemu-arm ld-linux-armhf.so.3 armhf
s390x := s390x-linux-gnu qemu-s390x ld64.so.1 s390x
ifeq ($(TARGET),native)
platform :=
launcher :=
else ifeq ($(TARGET),windows)
program := personal-details.exe
launcher := env WINEPREFIX=$(CURDIR)/build/release-windows/wine-prefix WINEDEBUG=-all \
	WINEDLLOVERRIDES=winemenubuilder.exe,mscoree,mshtml=d wine
else
triple := $(word 1,$($(TARGET)))
# The toolchain's own loader and C library, as the tests take them.
launcher := $(word 2,$($(TARGET))) /usr/$(triple)/lib/$(word 3,$($(TARGET))) \
	--inhibit-cache --library-path /usr/$(triple)/lib
host_arch := $(word 4,$($(TARGET)))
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
# a copy of the tree in build/personal-details-<version>. For another
# processor it cross-builds, as Debian does, without running tests.
ifeq ($(TARGET),native)
package_build := dpkg-buildpackage -us -uc -b
else ifeq ($(TARGET),windows)
package_build = $(error there is no Debian package for Windows)
else
package_build := DEB_BUILD_OPTIONS=nocheck dpkg-buildpackage -us -uc -b --host-arch $(host_arch) -Pnocheck
endif

package:
	rm -rf build/personal-details-$(version)
	mkdir -p build/personal-details-$(version)
	tar -c --exclude=./build --exclude=./.git . | tar -x -C build/personal-details-$(version)
	cd build/personal-details-$(version) && $(package_build)

# build/dist/: an archive for each platform, the source's and SHA256SUMS.
dist:
	dist/make_archives.sh

clean:
	rm -rf build

BENCH_SIZE ?= 1G

# The release build and, beside it, the archives' statically linked one.
bench: build
	cmake --preset standalone
	cmake --build --preset standalone
	bench/run.sh build/release/personal-details $(BENCH_SIZE) build/standalone/personal-details
