# Cross-compiles packet-filter for Linux on another architecture with Debian's cross compilers
# (g++-TRIPLET), and runs what it builds, the tests included, under qemu-user
# (qemu-user-static). PACKET_FILTER_ARCH, a Debian architecture name, picks a line of the table
# of architectures, cmake/architectures.txt.
set(PACKET_FILTER_ARCH "" CACHE STRING "Debian architecture to build for")
# The checks that CMake compiles in projects of their own read this file again.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PACKET_FILTER_ARCH)
include(${CMAKE_CURRENT_LIST_DIR}/architectures.cmake)
packet_filter_architecture(name "${PACKET_FILTER_ARCH}")
if(NOT arch_triplet)
  packet_filter_architecture_names(names)
  message(FATAL_ERROR "PACKET_FILTER_ARCH is '${PACKET_FILTER_ARCH}'; set it to one of the "
                      "architectures of ${CMAKE_CURRENT_LIST_DIR}/architectures.txt: ${names}")
endif()

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${arch_processor})
set(CMAKE_C_COMPILER ${arch_triplet}-gcc)
set(CMAKE_CXX_COMPILER ${arch_triplet}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${arch_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# What is built runs under qemu-user, with the target's shared C library from where the cross
# compiler keeps it, except where the host runs the target's code itself ("native on"): an amd64
# host runs i386 programs through its kernel's 32-bit layer, which is what an i386 system has,
# while qemu-user would make each of their system calls as a 64-bit program. There the C library
# is the host's own one of the target (libc6:i386).
if(NOT arch_native_on STREQUAL CMAKE_HOST_SYSTEM_PROCESSOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/qemu-${arch_qemu}-static -L /usr/${arch_triplet})
endif()
# For the scripts that run the programs, as one line of words (tests/, tests/run_all.sh).
string(JOIN " " PACKET_FILTER_EMULATOR ${CMAKE_CROSSCOMPILING_EMULATOR})
set(PACKET_FILTER_EMULATOR "${PACKET_FILTER_EMULATOR}" CACHE INTERNAL "")
