# WASI: WebAssembly programs that see the system through WASI's calls alone.
# CMake 3.25 does not know it; this is all it needs to.
set(WASI 1)
set(CMAKE_EXECUTABLE_SUFFIX .wasm)
set(CMAKE_STATIC_LIBRARY_PREFIX lib)
set(CMAKE_STATIC_LIBRARY_SUFFIX .a)
