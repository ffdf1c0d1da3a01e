// Whether expectations pin the rules, against an exhaustive search over every configuration of a
// small world that changes one or two fields, and against configurations changed at random.

#include "pin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "compare.h"
#include "expect_file.h"
#include "expectations.h"
#include "tables.h"

namespace {

// The values that a field of the small world takes in the rules and the records: two letters.
constexpr std::array<std::string_view, 7> WORLD = {"", "a", "b", "aa", "ab", "ba", "bb"};
// The values that the search tries for a changed field: those, and those with a letter that no
// rule or record holds, alone, after one of them, or twice with the letters after it apart, so
// that two changed fields of one column can share bytes that no known value has.
constexpr std::array<std::string_view, 14> TRIED = {"",  "a",  "b",  "aa", "ab", "ba", "bb",
                                                    "c", "ac", "bc", "cc", "ca", "cb", "cca"};

bool meets(const rule_table& rules, const std::vector<expectation>& expectations) {
  return std::all_of(expectations.begin(), expectations.end(), [&](const expectation& e) {
    return verdict_holds(e.expected, deciding_rule(e.fields, rules));
  });
}

std::size_t changes_between(const rule_table& a, const rule_table& b) {
  std::size_t n = 0;
  for (std::size_t pos = 0; pos < RULE_FIELD_COUNT; ++pos) {
    n += compared(a[pos]) != compared(b[pos]) ? 1 : 0;
  }
  return n;
}

// Whether some record that one of them passes the other blocks.
bool blocks_otherwise(const std::vector<difference>& differences) {
  return std::any_of(differences.begin(), differences.end(), [](const difference& d) {
    return d.first == verdict::passes || d.second == verdict::passes;
  });
}

// The fewest changes, up to two, of a configuration that meets the expectations and decides
// some record otherwise, and that blocks some record otherwise; none where none up to two does.
struct nearest_by_search {
  std::optional<std::size_t> deciding;
  std::optional<std::size_t> blocking;
};

void consider(const rule_table& rules, const rule_table& other, std::size_t cost,
              const std::vector<expectation>& expectations, nearest_by_search& found) {
  if (!meets(other, expectations)) return;
  const std::vector<difference> differences = compare(rules, other);
  if (differences.empty()) return;
  if (!found.deciding) found.deciding = cost;
  if (!found.blocking && blocks_otherwise(differences)) found.blocking = cost;
}

// Each configuration that changes field p of rules to a value tried, and, with second, one more
// field after it.
void change_from(const rule_table& rules, const std::vector<expectation>& expectations,
                 std::size_t p, bool second, nearest_by_search& found) {
  rule_table other = rules;
  for (const std::string_view x : TRIED) {
    if (x == compared(rules[p])) continue;
    other[p] = x;
    if (!second) consider(rules, other, 1, expectations, found);
    for (std::size_t q = p + 1; second && q < RULE_FIELD_COUNT; ++q) {
      for (const std::string_view y : TRIED) {
        if (y == compared(rules[q])) continue;
        other[q] = y;
        consider(rules, other, 2, expectations, found);
      }
      other[q] = rules[q];
    }
  }
}

nearest_by_search search(const rule_table& rules, const std::vector<expectation>& expectations) {
  nearest_by_search found;
  for (const bool second : {false, true}) {
    for (std::size_t p = 0; p < RULE_FIELD_COUNT && !found.blocking; ++p) {
      change_from(rules, expectations, p, second, found);
    }
  }
  return found;
}

// The record shown gets the verdicts said, which differ.
void check_example(const rule_table& rules, const pin_answer& answer) {
  const difference& d = answer.example;
  EXPECT_EQ(outcome(deciding_rule(d.record, rules)), d.first);
  EXPECT_EQ(outcome(deciding_rule(d.record, answer.other)), d.second);
  EXPECT_NE(d.first, d.second);
}

// The configuration that pin shows meets the expectations, changes as many fields as it says,
// as few as any that the search finds, and decides its record as it says. Where the expectations'
// fields are all of the small world, the search tries a value that behaves as each that pin may
// choose, and finds as few changes; else pin may find fewer.
void check_shown(const rule_table& rules, const std::vector<expectation>& expectations,
                 const pin_answer& answer, const nearest_by_search& by_search, bool of_the_world) {
  EXPECT_TRUE(meets(answer.other, expectations));
  EXPECT_EQ(changes_between(rules, answer.other), answer.changes);
  if (of_the_world) {
    EXPECT_EQ(by_search.deciding.value_or(SIZE_MAX),
              answer.changes > 2 ? SIZE_MAX : answer.changes);
  } else {
    EXPECT_LE(answer.changes, by_search.deciding.value_or(SIZE_MAX));
  }
  check_example(rules, answer);
}

// Blocked: no configuration that meets the expectations blocks otherwise; open: one does, and
// where the search finds one as near, the one shown does.
void check_kind(const rule_table& rules, const pin_answer& answer,
                const nearest_by_search& by_search) {
  const std::vector<difference> differences = compare(rules, answer.other);
  ASSERT_FALSE(differences.empty());
  if (answer.result == pin_answer::status::blocked) {
    EXPECT_FALSE(by_search.blocking)
        << "a change of " << *by_search.blocking << " blocks otherwise";
    EXPECT_FALSE(blocks_otherwise(differences));
  } else if (by_search.blocking && *by_search.blocking == answer.changes) {
    EXPECT_TRUE(blocks_otherwise(differences)) << "as near a one that blocks otherwise is shown";
  }
}

// The records that pin adds get the rules' verdicts, and with them the rules are pinned.
void check_pinning(const rule_table& rules, const std::vector<expectation>& expectations,
                   const pin_answer& answer) {
  std::vector<expectation> more = expectations;
  for (const expectation& e : answer.pinning) {
    EXPECT_EQ(outcome(deciding_rule(e.fields, rules)), e.expected);
    more.push_back(e);
  }
  EXPECT_EQ(pin(rules, more).result, pin_answer::status::pinned);
  EXPECT_FALSE(search(rules, more).deciding);
}

// Checks what pin says of the rules and the expectations, which they meet, against the search.
void check_pin(const rule_table& rules, const std::vector<expectation>& expectations,
               bool of_the_world = true) {
  const pin_answer answer = pin(rules, expectations);
  ASSERT_NE(answer.result, pin_answer::status::too_large);
  const nearest_by_search by_search = search(rules, expectations);
  if (answer.result == pin_answer::status::pinned) {
    EXPECT_FALSE(by_search.deciding) << "a change of " << *by_search.deciding << " escapes";
    return;
  }
  check_shown(rules, expectations, answer, by_search, of_the_world);
  check_kind(rules, answer, by_search);
  if (answer.pinned_by_more) check_pinning(rules, expectations, answer);
}

record_fields six(std::string_view each) {
  record_fields fields;
  fields.fill(std::string(each));
  return fields;
}

std::string pick(std::mt19937& random, std::size_t from, std::size_t to) {
  return std::string(WORLD[std::uniform_int_distribution<std::size_t>(from, to)(random)]);
}

// Rules of the small world, a field now and then ending in "*", and up to eight records, each
// expected to get what the rules give it or, now and then, only "blocked".
std::pair<rule_table, std::vector<expectation>> random_case(std::mt19937& random) {
  rule_table rules;
  for (std::string& field : rules) {
    field = random() % 3 == 0 ? std::string() : pick(random, 1, WORLD.size() - 1);
    if (random() % 6 == 0) field += "*b";
  }
  std::vector<expectation> expectations(random() % 9);
  for (expectation& e : expectations) {
    for (std::string& field : e.fields) field = pick(random, 0, WORLD.size() - 1);
    if (e.fields[0].empty()) e.fields[0] = "a";
    e.expected = outcome(deciding_rule(e.fields, rules));
    if (e.expected != verdict::passes && random() % 3 == 0) e.expected = verdict::blocked;
  }
  return {rules, expectations};
}

TEST(Pin, FindsTheNearestConfigurationThatDecidesOtherwiseAsTheSearchDoes) {
  std::mt19937 random(20270104);  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same cases each run
  for (int n = 0; n < 60; ++n) {
    const auto [rules, expectations] = random_case(random);
    SCOPED_TRACE("case " + std::to_string(n));
    check_pin(rules, expectations);
  }
}

// The expectations with the records of pinning but the one at skip (none: all of them).
std::vector<expectation> with_all_but(const std::vector<expectation>& expectations,
                                      const std::vector<expectation>& pinning,
                                      std::size_t skip = SIZE_MAX) {
  std::vector<expectation> with = expectations;
  for (std::size_t j = 0; j < pinning.size(); ++j) {
    if (j != skip) with.push_back(pinning[j]);
  }
  return with;
}

// Pinning with each record left out, from the last, that the rest, with the expectations, can
// do without and still pin the rules.
void leave_out_what_is_not_needed(const rule_table& rules,
                                  const std::vector<expectation>& expectations,
                                  std::vector<expectation>& pinning) {
  for (std::size_t i = pinning.size(); i-- > 0;) {
    if (pin(rules, with_all_but(expectations, pinning, i)).result == pin_answer::status::pinned) {
      pinning.erase(pinning.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

// Near pinned: random rules and expectations with as few of the records that pin them as still
// do, and then one of those left out, so that the nearest configuration that escapes may change
// more fields, or only which rule blocks.
TEST(Pin, FindsTheNearestConfigurationWhenAllButOneOfTheRecordsThatPinAreThere) {
  std::mt19937 random(20270106);  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same cases each run
  std::size_t open = 0;
  for (int n = 0; n < 12; ++n) {
    const auto [rules, expectations] = random_case(random);
    const pin_answer all = pin(rules, expectations);
    if (!all.pinned_by_more) continue;
    std::vector<expectation> pinning = all.pinning;
    std::shuffle(pinning.begin(), pinning.end(), random);
    leave_out_what_is_not_needed(rules, expectations, pinning);
    for (std::size_t i = 0; i < pinning.size(); i += 3) {
      SCOPED_TRACE("case " + std::to_string(n) + ", record " + std::to_string(i));
      const std::vector<expectation> fewer = with_all_but(expectations, pinning, i);
      check_pin(rules, fewer, false);
      open += pin(rules, fewer).result == pin_answer::status::open ? 1 : 0;
    }
  }
  EXPECT_GT(open, 0U);
}

// Rules 1 and 2 block the records that begin with a and b, two expected of each; rule 3, within
// rule 1, blocks neither of rule 1's; every other first byte passes. No one change escapes the
// expectations, but two do: rule 1 narrowed to one of its records, and rule 3 moved to the other.
TEST(Pin, FindsAConfigurationOfTwoChangesWhereNoOneChangeEscapes) {
  const rule_table rules = {"a", "", "", "",   "",  "",  "b", "",  "",
                            "",  "", "", "a2", "1", "1", "1", "1", "1"};
  std::vector<expectation> expectations;
  for (const char* first : {"a0", "a1", "b0", "b1"}) {
    record_fields fields = six(std::string(1, first[1]));
    fields[0] = first;
    expectations.push_back({verdict::blocked, fields, 0, {}});
  }
  for (int c = 1; c < 256; ++c) {
    const char byte = static_cast<char>(c);
    if (is_white(byte) || byte == 'a' || byte == 'b') continue;
    expectations.push_back({verdict::passes, {std::string(1, byte)}, 0, {}});
  }
  const pin_answer answer = pin(rules, expectations);
  EXPECT_EQ(answer.changes, 2U);
  check_pin(rules, expectations, false);
}

// Named cases: rules, as their 18 fields, and expectations, a verdict and a record each, with
// what pin must find.
struct named_case {
  const char* name;
  std::array<const char*, RULE_FIELD_COUNT> rules;
  std::vector<std::pair<verdict, record_fields>> expected;
  pin_answer::status result;
  std::size_t changes;
};

const std::vector<named_case>& named_cases() {
  static const std::vector<named_case> cases = {
      {"no expectations: one field of rule 1 narrowed",
       {"a", "", "", "", "", "", "b", "", "", "", "", "", "c", "", "", "", "", ""},
       {},
       pin_answer::status::open,
       1},
      {"four records that only one rule can block together: the blocked ones are pinned, which "
       "rule blocks the first is not",
       {"a", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", ""},
       {{verdict::blocked, six("a")},
        {verdict::blocked, six("b")},
        {verdict::blocked, six("c")},
        {verdict::blocked, six("d")}},
       pin_answer::status::blocked,
       1},
      {"every rule blocks everything, and rule 1 is pinned to it",
       {"", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", ""},
       {{verdict::blocked_by_1, six("a")}, {verdict::blocked_by_1, six("b")}},
       pin_answer::status::pinned,
       0},
  };
  return cases;
}

TEST(Pin, NamedCases) {
  for (const named_case& c : named_cases()) {
    SCOPED_TRACE(c.name);
    rule_table rules;
    std::copy(c.rules.begin(), c.rules.end(), rules.begin());
    std::vector<expectation> expectations;
    for (const auto& [v, fields] : c.expected) expectations.push_back({v, fields, 0, {}});
    const pin_answer answer = pin(rules, expectations);
    EXPECT_EQ(answer.result, c.result);
    EXPECT_EQ(answer.changes, c.changes);
    check_pin(rules, expectations);
  }
}

// The rules of the class example pinned by what pin adds: then no configuration changed at
// random in up to six fields that meets the expectations decides any record otherwise.
// Every field of the expectations, and each of its prefixes followed by a letter.
std::vector<std::string> values_of(const std::vector<expectation>& expectations) {
  std::vector<std::string> values;
  for (const expectation& e : expectations) {
    for (const std::string& field : e.fields) {
      for (std::size_t n = 0; n <= field.size(); ++n) values.push_back(field.substr(0, n) + "x");
      values.push_back(field);
    }
  }
  return values;
}

TEST(Pin, RulesPinnedStayPinnedUnderRandomChanges) {
  rule_table rules = {"TCP", "*",   "*", "10.0.0.5", "22",           "*", "UDP", "*", "*",
                      "*",   "161", "*", "*",        "192.168.99.*", "*", "*",   "*", "*"};
  std::vector<expectation> expectations;
  const pin_answer answer = pin(rules, expectations);
  ASSERT_EQ(answer.result, pin_answer::status::open);
  expectations = answer.pinning;
  ASSERT_EQ(pin(rules, expectations).result, pin_answer::status::pinned);
  std::mt19937 random(20270105);  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same cases each run
  const std::vector<std::string> values = values_of(expectations);
  std::size_t met = 0;
  for (int n = 0; n < 20000; ++n) {
    rule_table other = rules;
    for (std::size_t c = random() % 6 + 1; c > 0; --c) {
      other[random() % RULE_FIELD_COUNT] = values[random() % values.size()];
    }
    if (!meets(other, expectations)) continue;
    ++met;
    EXPECT_TRUE(compare(rules, other).empty()) << other[0] << " " << other[1];
  }
  EXPECT_GT(met, 0U);
}

// A search held to a small bound, and one over a field longer than the search takes, say that
// they are too large rather than claim an answer.
TEST(Pin, ASearchTooLargeSaysSo) {
  const rule_table rules = {"a", "", "", "", "", "", "b", "", "", "", "", "", "c"};
  const std::vector<expectation> shared = {{verdict::blocked, six("a"), 0, {}},
                                           {verdict::blocked, six("b"), 0, {}},
                                           {verdict::blocked, six("c"), 0, {}},
                                           {verdict::blocked, six("d"), 0, {}}};
  EXPECT_EQ(pin(rules, shared, 3).result, pin_answer::status::too_large);
  EXPECT_NE(pin(rules, shared, 20000).result, pin_answer::status::too_large);
  const std::vector<expectation> long_field = {
      {verdict::blocked_by_1, six("a" + std::string(PIN_MOST_BYTES, 'x')), 0, {}}};
  EXPECT_EQ(pin(rules, long_field).result, pin_answer::status::too_large);
}

}  // namespace
