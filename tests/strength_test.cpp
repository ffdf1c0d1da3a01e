// The small changes of the rules that strength tries, and whether expectations catch them.
#include "strength.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "compare.h"
#include "expect_file.h"
#include "expectation_cases.h"
#include "expectations.h"
#include "tables.h"

namespace {

// Rules whose first and last fields are given, the others "*".
rule_table rules_of(const std::array<std::pair<std::string, std::string>, RULE_COUNT>& rules) {
  rule_table table;
  table.fill("*");
  for (std::size_t r = 0; r < RULE_COUNT; ++r) {
    table[r * FIELDS_PER_RECORD] = rules[r].first;
    table[r * FIELDS_PER_RECORD + FIELDS_PER_RECORD - 1] = rules[r].second;
  }
  return table;
}

// Each change that strength counts, and whether the expectations catch it; a change not caught
// has a catcher.
std::vector<std::pair<std::string, bool>> caught(const rule_table& rules,
                                                 const std::vector<expectation>& holding) {
  const std::vector<change_strength> changes = strength(rules, holding);
  std::vector<std::pair<std::string, bool>> each(changes.size());
  std::transform(changes.begin(), changes.end(), each.begin(), [&](const change_strength& c) {
    const std::string words = change_words(c.change, rules);
    EXPECT_EQ(c.catcher.has_value(), !c.caught) << words;
    return std::make_pair(words, c.caught);
  });
  return each;
}

TEST(Strength, TriesEachChangeInItsOrderAndCountsThoseThatAlterSomeVerdict) {
  using changes = std::vector<std::pair<std::string, bool>>;
  const struct {
    const char* what;
    rule_table rules;
    std::vector<expectation> holding;
    changes want;
  } cases[] = {
      {"behind a rule that blocks every packet, no change of the others is counted",
       rules_of({{{"", ""}, {"TCP", "1"}, {"UDP", ""}}}),
       {},
       {{"rules 1 and 2 swapped", false}, {"rules 1 and 3 swapped", false}}},
      {"rule 1's last field is one byte as the rules compare it, and has no cut; the swap of "
       "rules 2 and 3 changes what decides \"TCP ... 1\", which no expectation names",
       rules_of({{{"TCP", "x*y"}, {"UDP", ""}, {"TCP", "1"}}}),
       {expect(verdict::blocked_by_1, "TCP", "x"), expect(verdict::passes, "ICMP")},
       {
           {"rule 1, field 1 emptied", true},
           {"rule 1, field 1 cut to TC", false},
           {"rule 1, field 6 emptied", false},
           {"rule 2, field 1 emptied", true},
           {"rule 2, field 1 cut to UD", false},
           {"rule 3, field 1 emptied", true},
           {"rule 3, field 1 cut to TC", false},
           {"rule 3, field 6 emptied", false},
           {"rules 1 and 2 swapped", true},
           {"rules 1 and 3 swapped", true},
           {"rules 2 and 3 swapped", false},
       }},
      {"a swap changes only which rule blocks, and the rules are the same after it",
       rules_of({{{"a", ""}, {"b", "x"}, {"c", ""}}}),
       {expect(verdict::passes, "b", "y")},
       {{"rule 1, field 1 emptied", true},
        {"rule 2, field 1 emptied", false},
        {"rule 2, field 6 emptied", true},
        {"rule 3, field 1 emptied", true},
        {"rules 1 and 2 swapped", false},
        {"rules 1 and 3 swapped", false},
        {"rules 2 and 3 swapped", false}}},
  };
  for (const auto& c : cases) EXPECT_EQ(caught(c.rules, c.holding), c.want) << c.what;
}

TEST(Strength, ACutShowsTheTextItLeavesAsAsked) {
  const rule_table rules = rules_of({{{"TC\x1b*x", ""}, {"", ""}, {"", ""}}});
  const rule_change cut{rule_change::kind::cut, 1, 1};
  EXPECT_EQ(cut_text(cut, rules), "TC");
  EXPECT_EQ(change_words(cut, rules), "rule 1, field 1 cut to TC");
  EXPECT_EQ(
      change_words(cut, rules, [](std::string_view text) { return std::string(text.size(), '?'); }),
      "rule 1, field 1 cut to ??");
  EXPECT_EQ(cut_text({rule_change::kind::emptied, 1, 1}, rules), "");
}

// Rules of a small world, its varied columns over a few tokens, and expectations of what they
// give a few records, which all hold.
std::pair<rule_table, std::vector<expectation>> random_case(std::mt19937& random) {
  constexpr std::array<std::string_view, 8> TOKENS = {"", "*", "a", "b", "ab", "ba", "a*", "abb"};
  constexpr std::array<std::size_t, 9> VARIED = {0, 2, 5, 6, 8, 11, 12, 14, 17};
  const auto token = [&](std::size_t from, std::size_t to) {
    return std::string(TOKENS[std::uniform_int_distribution<std::size_t>(from, to)(random)]);
  };
  rule_table rules;
  for (const std::size_t pos : VARIED) rules[pos] = token(0, TOKENS.size() - 1);
  std::vector<expectation> holding(std::uniform_int_distribution<std::size_t>(0, 3)(random));
  for (expectation& e : holding) {
    e = expect(verdict::passes, token(2, 7), token(0, 5));
    e.expected = outcome(deciding_rule(e.fields, rules));
  }
  return {rules, holding};
}

// The expectations, and the catcher of each change of the rules that they do not catch.
std::vector<expectation> with_catchers(const rule_table& rules, std::vector<expectation> holding) {
  for (const change_strength& c : strength(rules, holding)) {
    if (c.catcher) holding.push_back(*c.catcher);
  }
  return holding;
}

TEST(Strength, TheRecordsOfTheChangesNotCaughtCatchThemAll) {
  std::mt19937 random(20261226);  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same cases each run
  for (int round = 0; round < 100; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const auto [rules, given] = random_case(random);
    const std::vector<expectation> holding = with_catchers(rules, given);
    for (const change_strength& c : strength(rules, holding)) {
      EXPECT_TRUE(c.caught) << change_words(c.change, rules);
    }
    for (const expectation& e : holding) {
      EXPECT_TRUE(verdict_holds(e.expected, deciding_rule(e.fields, rules)));
    }
  }
}

// The rules with the change made on a fresh copy of them, as strength's header describes it.
rule_table changed_by(const rule_change& change, const rule_table& rules) {
  rule_table changed = rules;
  std::string& field = changed[(change.rule - 1) * FIELDS_PER_RECORD + change.other - 1];
  const std::string_view part = compared(field);
  switch (change.how) {
    case rule_change::kind::emptied:
      field.clear();
      break;
    case rule_change::kind::cut:
      field = std::string(part.substr(0, part.size() - 1));
      break;
    case rule_change::kind::swapped:
      for (std::size_t k = 0; k < FIELDS_PER_RECORD; ++k) {
        std::swap(changed[(change.rule - 1) * FIELDS_PER_RECORD + k],
                  changed[(change.other - 1) * FIELDS_PER_RECORD + k]);
      }
      break;
  }
  return changed;
}

// Every change that strength may try, in its order: each field's emptying and cut where its part
// is long enough, then each swap.
std::vector<rule_change> every_change(const rule_table& rules) {
  std::vector<rule_change> all;
  for (std::size_t r = 1; r <= RULE_COUNT; ++r) {
    for (std::size_t k = 1; k <= FIELDS_PER_RECORD; ++k) {
      const std::size_t length = compared(rules[(r - 1) * FIELDS_PER_RECORD + k - 1]).size();
      if (length >= 1) all.push_back({rule_change::kind::emptied, r, k});
      if (length >= 2) all.push_back({rule_change::kind::cut, r, k});
    }
  }
  for (const auto& [r, s] : {std::pair(1, 2), {1, 3}, {2, 3}}) {
    all.push_back({rule_change::kind::swapped, std::size_t(r), std::size_t(s)});
  }
  return all;
}

// Checks what strength says of a change that it counts against the change made on a fresh copy
// of the rules, which decides some record otherwise.
void check_counted(const rule_table& rules, const std::vector<expectation>& holding,
                   const change_strength& counted, const rule_table& changed,
                   const std::vector<difference>& differences) {
  const std::string words = change_words(counted.change, rules);
  const bool noticed = std::any_of(holding.begin(), holding.end(), [&](const expectation& e) {
    return !verdict_holds(e.expected, deciding_rule(e.fields, changed));
  });
  EXPECT_EQ(counted.caught, noticed) << words;
  if (!counted.catcher) return;
  // What the rules give it, which the changed rules do not, and as short as any such record.
  const expectation& catcher = *counted.catcher;
  EXPECT_EQ(catcher.expected, outcome(deciding_rule(catcher.fields, rules))) << words;
  EXPECT_NE(catcher.expected, outcome(deciding_rule(catcher.fields, changed))) << words;
  std::size_t shortest = SIZE_MAX;
  for (const difference& d : differences) shortest = std::min(shortest, record_length(d.record));
  EXPECT_EQ(record_length(catcher.fields), shortest) << words;
}

// Checks each change that strength counts, in its order, against the changes made on fresh
// copies of the rules: those counted are those that decide some record otherwise.
void check_strength(const rule_table& rules, const std::vector<expectation>& holding) {
  const std::vector<change_strength> got = strength(rules, holding);
  std::size_t next = 0;
  for (const rule_change& change : every_change(rules)) {
    const rule_table changed = changed_by(change, rules);
    const std::vector<difference> differences = compare(rules, changed);
    if (differences.empty()) continue;  // it alters nothing, and is not counted
    ASSERT_LT(next, got.size()) << change_words(change, rules) << " is not counted";
    ASSERT_EQ(change_words(got[next].change, rules), change_words(change, rules));
    check_counted(rules, holding, got[next++], changed, differences);
  }
  EXPECT_EQ(next, got.size()) << "a change that alters nothing is counted";
}

TEST(Strength, EachChangeCountedIsWhatItSaysMadeOnAFreshCopyOfTheRules) {
  std::mt19937 random(20270103);  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same cases each run
  for (int round = 0; round < 150; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const auto [rules, holding] = random_case(random);
    check_strength(rules, holding);
  }
}

}  // namespace
