# IBM Z Linux: a big-endian machine.
set(cross_processor s390x)
set(cross_triple s390x-linux-gnu)
set(cross_qemu qemu-s390x)
set(cross_loader ld64.so.1)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
