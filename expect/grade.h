// How a submission's rules compare with a reference's, for grading a class: whether they decide
// every record alike, fail an expectation, block the same records by other rules, or differ.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "compare.h"
#include "expect_file.h"
#include "expectations.h"

// A submission's outcome, the first that fits, in this order.
enum class outcome_kind {
  alike,         // it decides every record as the reference does, the blocking rule included
  fails,         // some expectation fails for it
  same_blocked,  // it blocks exactly the records the reference blocks, some by another rule
  differs,       // it meets every expectation, but decides some record otherwise
  unreadable,    // its file cannot be read
};

// The outcome's word in the checker's reports ("alike", "same-blocked", ...), and in its count
// ("differ", "fail", ...).
std::string_view outcome_word(outcome_kind kind);
std::string_view outcome_count_word(outcome_kind kind);

// What grading a submission finds.
struct grade {
  outcome_kind kind = outcome_kind::alike;
  std::size_t held = 0;  // how many of the expectations hold for it
  // One of the shortest records that it and the reference decide otherwise, with the
  // reference's verdict first; none when they decide every record alike.
  std::optional<difference> shortest;
};

// Grades submission against reference, which meets every expectation of expected.
grade grade_of(const rule_table& reference, const std::vector<expectation>& expected,
               const rule_table& submission);
