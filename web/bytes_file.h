#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>

// Bytes in the core's memory as a file to read, for the worker's way in to the core.

struct file_closer {
  void operator()(std::FILE* file) const { static_cast<void>(std::fclose(file)); }
};
using file_ptr = std::unique_ptr<std::FILE, file_closer>;

// The size bytes at bytes as a file to read; no bytes give no file, which reads as an empty one.
inline file_ptr open_bytes(char* bytes, std::size_t size) {
  return file_ptr(size == 0 ? nullptr : fmemopen(bytes, size, "r"));
}
