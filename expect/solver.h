// The fewest changes to the rules that meet a set of expectations.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "expect_file.h"
#include "tables.h"
#include "text_output.h"

// What the solver found for a set of expectations.
struct proposal {
  enum class status {
    fewest,      // the configuration with the fewest changed fields
    best_found,  // the best that the search found within its bound, not proven fewest
    none,        // no configuration of three rules meets the expectations: why says why
    not_found,   // the search ran out of its bound before it found one: one may still exist
  };
  status result = status::none;
  // The configuration's fields as tokens, a field that need not change with its text as it was
  // (fewest and best_found).
  std::array<std::string, RULE_FIELD_COUNT> fields;
  std::size_t changes = 0;  // fields whose value, as the rules read it, changed
  std::string why;          // for none: why, in plain words
};

// How an expectation is named in words, by its place in the list given to solve, such as
// "line 4".
using expectation_namer = std::function<std::string(std::size_t index)>;

// The bound on the search for a configuration, in how many sets of required records it looks at:
// many times what the hardest cases of 34 records take.
inline constexpr std::size_t SEARCH_BOUND = 20000;

// The configuration with the fewest changed fields, against rules, that meets every
// expectation: a field counts as changed when its value as the rules read it (up to its first
// NUL and its first "*") differs. Identical records' expectations are met together. No
// expectations need no change. A search that reaches bound says so rather than claim "none".
proposal solve(const rule_table& rules, const std::vector<expectation>& expectations,
               const expectation_namer& name, std::size_t bound = SEARCH_BOUND);

// Whether field pos of the proposal reads, as the rules read it, otherwise than rules' does.
bool field_changed(const proposal& p, const rule_table& rules, std::size_t pos);

// Writes the fields of a proposal as a configuration file: three lines of six tokens. A first
// token that begins with a byte-order mark is led by one more, which the loader passes over.
void write_configuration(text_output& out, const proposal& p);
