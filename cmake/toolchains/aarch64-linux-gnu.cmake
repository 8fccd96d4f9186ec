# 64-bit ARM Linux.
set(cross_processor aarch64)
set(cross_triple aarch64-linux-gnu)
set(cross_qemu qemu-aarch64)
set(cross_loader ld-linux-aarch64.so.1)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
