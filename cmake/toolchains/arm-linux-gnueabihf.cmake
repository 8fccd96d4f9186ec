# 32-bit ARM Linux with hardware floating point, as on a Raspberry Pi:
# Debian's armhf. size_t, long and pointers are 32 bits wide here.
set(cross_processor arm)
set(cross_triple arm-linux-gnueabihf)
set(cross_qemu qemu-arm)
set(cross_loader ld-linux-armhf.so.3)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
