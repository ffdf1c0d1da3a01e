#include "strength.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <utility>

#include "compare.h"

namespace {

// A change of the rules: its words, and the rules as it leaves them.
struct rule_change {
  std::string words;
  rule_table rules;
};

std::string field_words(std::size_t r, std::size_t k) {
  return "rule " + std::to_string(r + 1) + ", field " + std::to_string(k + 1);
}

// The rules with rules r and s in each other's place.
rule_table swapped(rule_table rules, std::size_t r, std::size_t s) {
  for (std::size_t k = 0; k < FIELDS_PER_RECORD; ++k) {
    std::swap(rules[r * FIELDS_PER_RECORD + k], rules[s * FIELDS_PER_RECORD + k]);
  }
  return rules;
}

// Each change of the rules that strength tries, in its order.
std::vector<rule_change> changes_of(const rule_table& rules) {
  std::vector<rule_change> changes;
  for (std::size_t r = 0; r < RULE_COUNT; ++r) {
    for (std::size_t k = 0; k < FIELDS_PER_RECORD; ++k) {
      const std::size_t pos = r * FIELDS_PER_RECORD + k;
      const std::string_view part = compared(rules[pos]);
      if (part.empty()) continue;
      changes.push_back({field_words(r, k) + " emptied", rules});
      changes.back().rules[pos].clear();
      if (part.size() < 2) continue;
      const std::string cut(part.substr(0, part.size() - 1));
      changes.push_back({field_words(r, k) + " cut to " + cut, rules});
      changes.back().rules[pos] = cut;
    }
  }
  for (std::size_t r = 0; r < RULE_COUNT; ++r) {
    for (std::size_t s = r + 1; s < RULE_COUNT; ++s) {
      changes.push_back(
          {"rules " + std::to_string(r + 1) + " and " + std::to_string(s + 1) + " swapped",
           swapped(rules, r, s)});
    }
  }
  return changes;
}

}  // namespace

std::vector<change_strength> strength(const rule_table& rules,
                                      const std::vector<expectation>& holding) {
  std::vector<change_strength> results;
  for (const rule_change& change : changes_of(rules)) {
    const std::vector<difference> differences = compare(rules, change.rules);
    if (differences.empty()) continue;
    change_strength result{change.words, false, std::nullopt};
    result.caught = std::any_of(holding.begin(), holding.end(), [&](const expectation& e) {
      return !verdict_holds(e.expected, deciding_rule(e.fields, change.rules));
    });
    if (!result.caught) {
      const auto shortest = std::min_element(
          differences.begin(), differences.end(), [](const difference& a, const difference& b) {
            return record_length(a.record) < record_length(b.record);
          });
      result.catcher = expectation{shortest->first, shortest->record, 0};
    }
    results.push_back(std::move(result));
  }
  return results;
}
