# Linux on another processor, with Debian's cross compiler for it: the row
# of platforms.txt that PLATFORM names gives the compiler's triple, qemu-user
# and the processor model the tests run on, and the dynamic loader.
include(${CMAKE_CURRENT_LIST_DIR}/../platform.cmake)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PLATFORM)
platform_facts(${PLATFORM} triple loader)
platform_emulator(${PLATFORM})

set(CMAKE_SYSTEM_NAME Linux)
string(REGEX MATCH "^[^-]+" CMAKE_SYSTEM_PROCESSOR ${platform_triple})

find_program(cross_compiler ${platform_triple}-g++)
if(NOT cross_compiler)
    message(FATAL_ERROR "${platform_triple}-g++ is missing: install the Debian package "
        "g++-${platform_triple}")
endif()
set(CMAKE_C_COMPILER ${platform_triple}-gcc)
set(CMAKE_CXX_COMPILER ${platform_triple}-g++)

set(cross_root /usr/${platform_triple})
set(CMAKE_FIND_ROOT_PATH ${cross_root})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# qemu-user, on the processor model that the platform promises to run on:
# alone, it runs a statically linked program, as the archives ship it.
set(PROGRAM_EMULATOR ${platform_emulator} CACHE STRING "What runs a statically linked program of this platform")

# Programs built here run under qemu-user, with the cross toolchain's own
# loader and C library, from one place. qemu's -L would take the loader from
# there but let it find a C library of the same processor in /lib/<triple>,
# where Debian's multiarch puts libc6:<arch>: a loader of one build of glibc
# with the C library of another, which hangs. So the loader is started
# itself, looking only in the toolchain's library folder and in no cache.
set(CMAKE_CROSSCOMPILING_EMULATOR ${platform_emulator} ${cross_root}/lib/${platform_loader}
    --inhibit-cache --library-path ${cross_root}/lib)
