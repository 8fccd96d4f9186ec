# Linux on another processor, with Debian's cross compiler for it: set
# `cross_processor` (CMake's name for it), `cross_triple` (the compiler's),
# `cross_qemu` (qemu-user's name for it) and `cross_loader` (the dynamic
# loader's file name) before including this.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${cross_processor})

set(CMAKE_C_COMPILER ${cross_triple}-gcc)
set(CMAKE_CXX_COMPILER ${cross_triple}-g++)

set(cross_root /usr/${cross_triple})
set(CMAKE_FIND_ROOT_PATH ${cross_root})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs built here run under qemu-user, with the cross toolchain's own
# loader and C library, from one place. qemu's -L would take the loader from
# there but let it find a C library of the same processor in /lib/<triple>,
# where Debian's multiarch puts libc6:<arch>: a loader of one build of glibc
# with the C library of another, which hangs. So the loader is started
# itself, looking only in the toolchain's library folder and in no cache.
set(CMAKE_CROSSCOMPILING_EMULATOR ${cross_qemu} ${cross_root}/lib/${cross_loader}
    --inhibit-cache --library-path ${cross_root}/lib)
