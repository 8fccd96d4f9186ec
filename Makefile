# Shortcuts over the CMake presets.
.PHONY: build run test clean

build:
	cmake --preset release
	cmake --build --preset release

run: build
	./build/release/personal-details

test:
	cmake --preset dev
	cmake --build --preset dev -j
	ctest --preset dev -j 4

clean:
	rm -rf build
