#pragma once

#include <optional>
#include <string>
#include <vector>

#include "expect_file.h"
#include "expectations.h"

// A change of the rules that no expectation notices, or one that some does.
struct change_strength {
  std::string change;  // in words, such as "rule 1, field 2 emptied"
  bool caught = false;
  // For a change that is not caught: one of the shortest records that the rules and the changed
  // rules decide otherwise, expected to get what the rules give it.
  std::optional<expectation> catcher;
};

// Each change of the rules, in this order, that decides some record otherwise than the rules do
// (by compare): for each rule r and field k whose compared part is not empty, "rule r, field k
// emptied", and where that part has two bytes or more, "rule r, field k cut to TEXT", its last
// byte removed; then for each pair of rules r < s, "rules r and s swapped". A change is caught
// when some of holding, which the rules meet, fails under it. None for rules that no change
// alters.
std::vector<change_strength> strength(const rule_table& rules,
                                      const std::vector<expectation>& holding);
