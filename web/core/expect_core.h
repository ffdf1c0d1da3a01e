// What the web page's cores share: reading the expectations of a worker's input, and handing
// fields over to the worker.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "expect_file.h"
#include "expectations.h"

// What the worker's ways in to the report (core.cpp), the expectations (expect_core.cpp) and the
// solver (solve_core.cpp) share.

// Reads every expectation of the expectations file that is input number input (input_file.h), of
// size bytes, handing each to each in turn, then the file's task and count of lines to the worker
// through its expect_task hook; with layout, each comment line that the checker wrote too,
// through checker_line, as it is read. False, once what ended the reading ("line N: why") is
// handed to the worker through its expect_error hook, for a file that is not one.
bool read_expectations(std::size_t input, std::size_t size, bool layout,
                       const std::function<void(const expectation&)>& each);

// Why the expectation that record gets expected fails, in the words that the core hands to the
// page (placed_field's), the rules' check of it given; empty where it holds. The one check of an
// expectation that the page shows: the expectations file's (expect_core.cpp) and each listed
// record's against every verdict (core.cpp).
std::string why_it_fails(verdict expected, const field_views& record, const record_check& check);

// The fields of a configuration whose value, as the rules read it (compared), is not the rule
// table's: bit pos for field pos.
std::size_t changed_fields(const rule_table& fields);

// A field in the words that the core hands to the page: "{R.K}" for field K of rule R, "{0.K}"
// for the record's, which the page shows in their place (bytes_view.js).
std::string placed_field(std::string_view text, std::size_t r, std::size_t k);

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
