# Builds for the web page: the core in WebAssembly, with the emscripten of the system (Debian's
# package emscripten), whose own CMake platform file this takes in.
find_program(PACKET_FILTER_EMXX em++ REQUIRED)
file(REAL_PATH ${PACKET_FILTER_EMXX} emscripten_wrapper)
get_filename_component(emscripten_root ${emscripten_wrapper} DIRECTORY)
include(${emscripten_root}/cmake/Modules/Platform/Emscripten.cmake)
# emscripten's optimiser needs acorn, which Debian installs for its own Node.js, under
# /usr/share/nodejs; a Node.js of another origin looks for it there only when told to.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
# The core catches the exceptions of running out of memory, which emscripten's default build
# would turn into an abort.
set(CMAKE_CXX_FLAGS_INIT -fexceptions)
set(CMAKE_EXE_LINKER_FLAGS_INIT -fexceptions)
