// The small changes of the rules that strength tries, their words, and whether expectations
// catch them.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "expect_file.h"
#include "expectations.h"

// A change of the rules that strength tries: rule (1 to 3) with its field other (1 to 6) emptied,
// or cut by its last byte as the rules compare it; or swapped with rule other (1 to 3).
struct rule_change {
  enum class kind { emptied, cut, swapped };
  kind how = kind::emptied;
  std::size_t rule = NONE;
  std::size_t other = NONE;
};

// What a cut leaves of its field as the rules compare it; empty for any other change.
std::string_view cut_text(const rule_change& change, const rule_table& rules);

// How a cut's text is shown in words.
using text_shower = std::function<std::string(std::string_view text)>;

// The change in words: "rule R, field K emptied", "rule R, field K cut to TEXT" (TEXT as shown
// gives it: as it is unless shown is given) or "rules R and S swapped".
std::string change_words(const rule_change& change, const rule_table& rules,
                         const text_shower& shown = nullptr);

// A change of the rules that no expectation notices, or one that some does.
struct change_strength {
  rule_change change;
  bool caught = false;
  // For a change that is not caught: one of the shortest records that the rules and the changed
  // rules decide otherwise, expected to get what the rules give it.
  std::optional<expectation> catcher;
};

// Each change of the rules, in this order, that decides some record otherwise than the rules do
// (by compare): for each rule r and field k whose compared part is not empty, field k of rule r
// emptied, and where that part has two bytes or more, cut; then for each pair of rules r < s,
// r and s swapped. A change is caught when some of holding, which the rules meet, fails under
// it. None for rules that no change alters.
std::vector<change_strength> strength(const rule_table& rules,
                                      const std::vector<expectation>& holding);
