// The strength of expectations: the small changes of the rules that they catch, and a record
// that catches each of the others.

#include "strength.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "compare.h"

namespace {

// Rules and fields count from 1 here, while the table counts from 0: rule 2, field 3 gives (2 - 1)
// * 6 + 3 - 1 = 8.
std::size_t pos_of(std::size_t rule, std::size_t field) {
  return (rule - 1) * FIELDS_PER_RECORD + field - 1;
}

void swap_rules(rule_table& rules, std::size_t r, std::size_t s) {
  for (std::size_t k = 1; k <= FIELDS_PER_RECORD; ++k) {
    std::swap(rules[pos_of(r, k)], rules[pos_of(s, k)]);
  }
}

// Makes changed, the rules, what the change leaves of them; or, with undo, the rules again.
void apply_change(rule_table& changed, const rule_table& rules, const rule_change& change,
                  bool undo = false) {
  // For a swap, other is the second rule; for the other kinds it is a field number. The same swap
  // made twice restores the order, so undo needs no case of its own here.
  if (change.how == rule_change::kind::swapped) {
    swap_rules(changed, change.rule, change.other);
    return;
  }
  std::string& field = changed[pos_of(change.rule, change.other)];
  // Undo copies the whole text back from rules, with whatever followed the compared part, which a
  // cut drops.
  if (undo)
    field = rules[pos_of(change.rule, change.other)];
  else if (change.how == rule_change::kind::cut)
    field = cut_text(change, rules);
  else
    field.clear();
}

// Each change of the rules that strength tries, in its order.
std::vector<rule_change> changes_of(const rule_table& rules) {
  std::vector<rule_change> changes;
  for (std::size_t r = 1; r <= RULE_COUNT; ++r) {
    for (std::size_t k = 1; k <= FIELDS_PER_RECORD; ++k) {
      // Only the compared part counts. At length 1 a cut would leave the same as emptying, so it
      // is tried from length 2 on; a field that compares as empty gets neither change.
      const std::size_t length = compared(rules[pos_of(r, k)]).size();
      if (length >= 1) changes.push_back({rule_change::kind::emptied, r, k});
      if (length >= 2) changes.push_back({rule_change::kind::cut, r, k});
    }
  }
  // With s above r each pair comes once: 1 and 2, 1 and 3, 2 and 3.
  for (std::size_t r = 1; r <= RULE_COUNT; ++r) {
    for (std::size_t s = r + 1; s <= RULE_COUNT; ++s) {
      changes.push_back({rule_change::kind::swapped, r, s});
    }
  }
  return changes;
}

// What the expectations of holding make of the change, which leaves the rules changed; none
// when it decides every record as the rules do.
std::optional<change_strength> weigh(const rule_change& change, const rule_table& rules,
                                     const rule_table& changed,
                                     const std::vector<expectation>& holding) {
  const std::vector<difference> differences = compare(rules, changed);
  if (differences.empty()) return std::nullopt;
  change_strength result{change, false, std::nullopt};
  // One expectation that fails under the changed rules is enough. None is tested against the
  // unchanged rules here, so the caller must pass only those that hold there, or one that failed
  // all along would count as a catch.
  result.caught = std::any_of(holding.begin(), holding.end(), [&](const expectation& e) {
    return !verdict_holds(e.expected, deciding_rule(e.fields, changed));
  });
  if (!result.caught) {
    // There is at least one difference by now, so the result can be dereferenced; of equally short
    // records the first is taken.
    const auto shortest = std::min_element(
        differences.begin(), differences.end(), [](const difference& a, const difference& b) {
          return record_length(a.record) < record_length(b.record);
        });
    result.catcher = expectation{shortest->first, shortest->record, 0, {}};
  }
  return result;
}

}  // namespace

// The result is a view into rules, so it must not outlive them or a change of that field.
std::string_view cut_text(const rule_change& change, const rule_table& rules) {
  if (change.how != rule_change::kind::cut) return {};
  const std::string_view part = compared(rules[pos_of(change.rule, change.other)]);
  // Drops the last byte of the compared part: "abc*x" is compared as "abc" and cut to "ab".
  return part.substr(0, part.size() - 1);
}

std::string change_words(const rule_change& change, const rule_table& rules,
                         const text_shower& shown) {
  const std::string rule = std::to_string(change.rule);
  const std::string other = std::to_string(change.other);
  switch (change.how) {
    case rule_change::kind::emptied:
      return "rule " + rule + ", field " + other + " emptied";
    case rule_change::kind::cut: {
      const std::string_view text = cut_text(change, rules);
      return "rule " + rule + ", field " + other + " cut to " +
             (shown ? shown(text) : std::string(text));
    }
    case rule_change::kind::swapped:
      break;
  }
  return "rules " + rule + " and " + other + " swapped";
}

std::vector<change_strength> strength(const rule_table& rules,
                                      const std::vector<expectation>& holding) {
  std::vector<change_strength> results;
  // One working copy serves every change. Each round must undo its own before the next, whether or
  // not it gave a result, so that weigh sees a single change at a time.
  rule_table changed = rules;
  for (const rule_change& change : changes_of(rules)) {
    apply_change(changed, rules, change);
    std::optional<change_strength> weighed = weigh(change, rules, changed, holding);
    apply_change(changed, rules, change, true);
    if (weighed) results.push_back(std::move(*weighed));
  }
  return results;
}
