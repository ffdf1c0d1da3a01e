#include "strength.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <utility>

#include "compare.h"

namespace {

std::string field_words(std::size_t r, std::size_t k) {
  return "rule " + std::to_string(r + 1) + ", field " + std::to_string(k + 1);
}

void swap_rules(rule_table& rules, std::size_t r, std::size_t s) {
  for (std::size_t k = 0; k < FIELDS_PER_RECORD; ++k) {
    std::swap(rules[r * FIELDS_PER_RECORD + k], rules[s * FIELDS_PER_RECORD + k]);
  }
}

// Calls each(words, changed) for each change of the rules that strength tries, in its order,
// with changed the rules as the change leaves them, one change at a time.
template <typename each_change>
void for_each_change(const rule_table& rules, each_change each) {
  rule_table changed = rules;
  for (std::size_t r = 0; r < RULE_COUNT; ++r) {
    for (std::size_t k = 0; k < FIELDS_PER_RECORD; ++k) {
      const std::size_t pos = r * FIELDS_PER_RECORD + k;
      const std::string_view part = compared(rules[pos]);
      if (part.empty()) continue;
      changed[pos].clear();
      each(field_words(r, k) + " emptied", changed);
      if (part.size() >= 2) {
        changed[pos] = part.substr(0, part.size() - 1);
        each(field_words(r, k) + " cut to " + changed[pos], changed);
      }
      changed[pos] = rules[pos];
    }
  }
  for (std::size_t r = 0; r < RULE_COUNT; ++r) {
    for (std::size_t s = r + 1; s < RULE_COUNT; ++s) {
      swap_rules(changed, r, s);
      each("rules " + std::to_string(r + 1) + " and " + std::to_string(s + 1) + " swapped",
           changed);
      swap_rules(changed, r, s);
    }
  }
}

}  // namespace

std::vector<change_strength> strength(const rule_table& rules,
                                      const std::vector<expectation>& holding) {
  std::vector<change_strength> results;
  for_each_change(rules, [&](std::string words, const rule_table& changed) {
    const std::vector<difference> differences = compare(rules, changed);
    if (differences.empty()) return;
    change_strength result{std::move(words), false, std::nullopt};
    result.caught = std::any_of(holding.begin(), holding.end(), [&](const expectation& e) {
      return !verdict_holds(e.expected, deciding_rule(e.fields, changed));
    });
    if (!result.caught) {
      const auto shortest = std::min_element(
          differences.begin(), differences.end(), [](const difference& a, const difference& b) {
            return record_length(a.record) < record_length(b.record);
          });
      result.catcher = expectation{shortest->first, shortest->record, 0};
    }
    results.push_back(std::move(result));
  });
  return results;
}
