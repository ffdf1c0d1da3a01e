#pragma once

#include <cstddef>
#include <cstdio>

#include "tables.h"

// Bytes in the core's memory as a file to read, for the worker's way in to the core.

// The size bytes at bytes as a file to read; no bytes give no file, which reads as an empty one.
inline file_ptr open_bytes(char* bytes, std::size_t size) {
  return file_ptr(size == 0 ? nullptr : fmemopen(bytes, size, "r"));
}
