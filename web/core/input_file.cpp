// The inputs that the worker holds, read by the core as files, through the read_input hook.

#define _GNU_SOURCE 1  // fopencookie
#include "input_file.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>

namespace {

// Copies size bytes of input number input, from its byte at on, to the core's memory at to.
EM_JS(void, give_input, (std::size_t input, std::size_t at, char* to, std::size_t size),
      { Module["read_input"](input, at, HEAPU8.subarray(to, to + size)); });

ssize_t read_part(void* cookie, char* to, std::size_t size) {
  auto& place = *static_cast<input_file::place*>(cookie);
  const std::size_t n = std::min(size, place.size - place.at);
  if (n > 0) give_input(place.input, place.at, to, n);
  place.at += n;
  return static_cast<ssize_t>(n);
}

// Seeks within the input, which tells how much of it is left.
int seek(void* cookie, off64_t* offset, int whence) {
  auto& place = *static_cast<input_file::place*>(cookie);
  off64_t from = 0;
  if (whence == SEEK_CUR) from = static_cast<off64_t>(place.at);
  if (whence == SEEK_END) from = static_cast<off64_t>(place.size);
  const off64_t to = from + *offset;
  if (to < 0 || to > static_cast<off64_t>(place.size)) return -1;
  place.at = static_cast<std::size_t>(to);
  *offset = to;
  return 0;
}

}  // namespace

input_file::input_file(std::size_t input, std::size_t size) : place_{input, size, 0} {
  if (size > 0) file_.reset(fopencookie(&place_, "r", {read_part, nullptr, seek, nullptr}));
}
