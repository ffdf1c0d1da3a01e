// Text in memory, read as an input file is: through a FILE* on it (fmemopen), which the object
// closes. An empty text is no input at all, since fmemopen takes no empty buffer. And a table of
// N fields loaded from such a text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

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

// The N fields that load_fields reads from text, the missing ones empty.
template <std::size_t N>
std::array<std::string, N> loaded(std::string_view text) {
  std::string bytes(text);
  std::array<std::string, N> table;
  memory_input source(bytes);
  load_fields(source.input, table, N);
  return table;
}
