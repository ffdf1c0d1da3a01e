#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>

#include "expect_file.h"

// What the worker's ways in to the expectations (expect_core.cpp) and to the solver
// (solve_core.cpp) share.

// Reads every expectation of an expectations file's bytes, handing each to each in turn. False,
// once what ended the reading ("line N: why") is handed to the worker through
// Module.expect_error, for a file that is not one.
bool read_expectations(char* bytes, std::size_t size,
                       const std::function<void(const expectation&)>& each);

// Where each field's text starts in the core's memory, and its length, in that order, for the
// worker to copy them out.
template <std::size_t N>
std::array<std::size_t, 2 * N> field_places(const std::array<std::string, N>& fields) {
  std::array<std::size_t, 2 * N> places{};
  for (std::size_t k = 0; k < N; ++k) {
    places[2 * k] = reinterpret_cast<std::size_t>(fields[k].data());
    places[2 * k + 1] = fields[k].size();
  }
  return places;
}
