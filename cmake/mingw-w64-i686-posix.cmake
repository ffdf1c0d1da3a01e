# The same cross build with the POSIX thread model, for the unit tests alone: GoogleTest needs
# std::mutex, which the win32 model of this compiler lacks. The program itself never uses it.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-i686.cmake)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
