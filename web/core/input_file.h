// An input that the page's worker holds, read by the core as a file.
#pragma once

#include <cstddef>
#include <cstdio>

#include "tables.h"

// An input that the worker holds, read as a file: the core copies each part of it as it reads
// it, so that the input is never held in the core's memory whole.
class input_file {
 public:
  // Input number input (0 to 3, in the order the worker takes them), of size bytes; no bytes
  // give no file, which reads as an empty one.
  input_file(std::size_t input, std::size_t size);
  input_file(const input_file&) = delete;
  input_file& operator=(const input_file&) = delete;
  input_file(input_file&&) = delete;
  input_file& operator=(input_file&&) = delete;
  ~input_file() = default;

  std::FILE* get() const { return file_.get(); }

  // Where a read is in an input.
  struct place {
    std::size_t input = 0;
    std::size_t size = 0;
    std::size_t at = 0;
  };

 private:
  place place_;
  file_ptr file_;
};
