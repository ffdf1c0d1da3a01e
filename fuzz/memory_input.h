// Text in memory, read as an input file is: through a FILE* on it (fmemopen), which the object
// closes. An empty text is no input at all, since fmemopen takes no empty buffer.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tables.h"

struct memory_input {
  explicit memory_input(std::string& text)
      : file(text.empty() ? nullptr : fmemopen(text.data(), text.size(), "r")), input(file) {
    if (!text.empty() && file == nullptr) std::abort();
  }
  memory_input(const memory_input&) = delete;
  memory_input& operator=(const memory_input&) = delete;
  memory_input(memory_input&&) = delete;
  memory_input& operator=(memory_input&&) = delete;
  ~memory_input() {
    if (file != nullptr) static_cast<void>(std::fclose(file));
  }

  std::FILE* file;
  token_input input;
};
