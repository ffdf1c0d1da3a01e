# The hardening that distributions build their packages with, for every target of the tree:
# position-independent executables, the stack protector, stack clash protection, FORTIFY and the
# C++ library's assertions, automatic variables zeroed, branch protection where the processor has
# it, and on Linux RELRO with immediate binding and a stack that cannot be executed. A packager's
# own CMAKE_CXX_FLAGS and CMAKE_EXE_LINKER_FLAGS are kept and add to these; they come first on
# the command line, so where one of them undoes a flag here, the flag here wins.
# tests/hardening_test.sh reads the result back from the executable.
#
# A Windows executable has its dynamic base, NX compatibility and relocations from the linker; of
# the rest it takes the stack protector and zeroed variables. Left out where they would get in
# the way: FORTIFY under AddressSanitizer, whose checks take its place; zeroed variables under
# valgrind (PACKET_FILTER_VALGRIND), which would hide what it looks for; and any flag that the
# compiler does not take (clang 14 takes no zeroed variables).
# PACKET_FILTER_HARDENING=OFF leaves all of it out, for a packager who builds with flags of their
# own and for measuring what it costs (bench/hardening_costs.sh); the hardening test is then left
# out too.
option(PACKET_FILTER_HARDENING "Build with the hardening flags" ON)
if(NOT PACKET_FILTER_HARDENING)
  return()
endif()
include(CheckCXXCompilerFlag)
include(CheckPIESupported)

set(CMAKE_POSITION_INDEPENDENT_CODE ON)
check_pie_supported(LANGUAGES CXX)

set(hardening_flags -fstack-protector-strong -fstack-clash-protection)
if(NOT PACKET_FILTER_VALGRIND)
  list(APPEND hardening_flags -ftrivial-auto-var-init=zero)
endif()
# Branch protection, where the processor has it: the table of architectures names its flag
# (arch_branch_flag, read in CMakeLists.txt).
if(arch_branch_flag AND NOT WIN32)
  list(APPEND hardening_flags ${arch_branch_flag})
endif()
foreach(flag IN LISTS hardening_flags)
  string(MAKE_C_IDENTIFIER "have${flag}" have_flag)
  check_cxx_compiler_flag(${flag} ${have_flag})
  if(${have_flag})
    add_compile_options(${flag})
  endif()
endforeach()
# MinGW-w64 links the stack protector's runtime only when the link is told of it too.
if(WIN32)
  add_link_options(-fstack-protector-strong)
endif()

# Not for Windows: the assertions' reporting would take the exe past 256 KiB and import eight
# more functions from msvcrt.dll.
if(NOT WIN32)
  add_compile_definitions(_GLIBCXX_ASSERTIONS)
endif()
# FORTIFY needs the optimiser, and the C library warns without it. Undefined first, for compilers
# that define a level of their own.
if(NOT WIN32 AND NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize=([a-z,-]*,)?address")
  add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=3>")
endif()

if(CMAKE_SYSTEM_NAME STREQUAL Linux)
  add_link_options(-Wl,-z,relro,-z,now,-z,noexecstack)
endif()
