// The solver, against an exhaustive search over a small world of rules and records.

#include "solver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cstddef>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "expect_file.h"
#include "expectation_cases.h"
#include "expectations.h"
#include "files.h"
#include "filter.h"
#include "tables.h"
#include "text_output.h"

namespace {

using configuration = std::array<std::string, RULE_FIELD_COUNT>;

// What the rules read of a rule field.
std::string compared(std::string_view field) {
  const std::string_view text = field_text(field);
  return std::string(text.substr(0, text.find('*')));
}

std::string line_name(std::size_t index) {
  return "line " + std::to_string(index + 1);
}

// The small world of the exhaustive search. Records vary only in the first, a middle and the last
// column, over a two-letter alphabet; their other fields are empty, and agree with any rule field.
constexpr std::array<std::size_t, 3> VARIED = {0, 2, 5};
constexpr std::array<std::string_view, 7> RECORD_VALUES = {"", "a", "b", "aa", "ab", "ba", "bb"};
// Rule values that behave towards those fields as every value can: each of them, and each
// followed by a letter that they never hold.
constexpr std::array<std::string_view, 14> RULE_VALUES = {
    "", "a", "b", "aa", "ab", "ba", "bb", "c", "ac", "bc", "aac", "abc", "bac", "bbc"};
// Fields of the current configuration.
constexpr std::array<std::string_view, 9> CURRENT = {"",    "*", "a",  "b*", "ab",
                                                     "a*z", "c", "zz", "bb"};

// A set of records of a case, by their place in its expectations.
constexpr std::size_t MOST_RECORDS = 256;
using record_bits = std::bitset<MOST_RECORDS>;

// The records that the rule of fields values (in the varied columns) matches.
record_bits matched_by(const std::array<std::string_view, VARIED.size()>& values,
                       const std::vector<expectation>& expectations) {
  record_bits matched;
  for (std::size_t j = 0; j < expectations.size(); ++j) {
    bool all = true;
    for (std::size_t v = 0; v < VARIED.size(); ++v) {
      all = all && field_agrees(values[v], expectations[j].fields[VARIED[v]]);
    }
    matched[j] = all;
  }
  return matched;
}

// What rule r (0 to 2) must match, and must not, for the expectations: each record expected to
// be blocked by it, and none expected to pass or to be blocked by a later rule.
std::pair<record_bits, record_bits> bounds_of_rule(std::size_t r,
                                                   const std::vector<expectation>& expectations) {
  record_bits must;
  record_bits must_not;
  for (std::size_t j = 0; j < expectations.size(); ++j) {
    const verdict v = expectations[j].expected;
    if (v == verdict::blocked) continue;
    const std::size_t rule = v == verdict::passes ? 0 : static_cast<std::size_t>(v) - 1;
    must[j] = rule == r + 1;
    must_not[j] = rule == 0 || rule > r + 1;
  }
  return {must, must_not};
}

// What rule r may be in the varied columns, with what each choice costs: every rule value, and
// the rule's current value, which costs nothing.
struct rule_values {
  std::array<std::string, VARIED.size()> current;
  std::array<std::vector<std::string_view>, VARIED.size()> values;

  rule_values(const configuration& config, std::size_t r) {
    for (std::size_t v = 0; v < VARIED.size(); ++v) {
      current[v] = compared(config[r * FIELDS_PER_RECORD + VARIED[v]]);
      values[v].assign(RULE_VALUES.begin(), RULE_VALUES.end());
      values[v].push_back(current[v]);
    }
  }
  std::size_t cost(const std::array<std::string_view, VARIED.size()>& chosen) const {
    std::size_t changed = 0;
    for (std::size_t v = 0; v < VARIED.size(); ++v) changed += chosen[v] != current[v] ? 1 : 0;
    return changed;
  }
};

// Rule r's cheapest way, by changes to the configuration, to match each set of records that it
// can match, trying every value of the varied columns; only the sets that meet its bounds.
std::vector<std::pair<record_bits, std::size_t>> cheapest_sets(
    const configuration& config, std::size_t r, const std::vector<expectation>& expectations) {
  const rule_values rule(config, r);
  const std::pair<record_bits, record_bits> bounds = bounds_of_rule(r, expectations);
  const record_bits& must = bounds.first;
  const record_bits& must_not = bounds.second;
  std::unordered_map<record_bits, std::size_t> cheapest;
  const auto consider = [&](const std::array<std::string_view, VARIED.size()>& chosen) {
    const record_bits matched = matched_by(chosen, expectations);
    if ((must & ~matched).any() || (must_not & matched).any()) return;
    const auto [place, added] = cheapest.emplace(matched, rule.cost(chosen));
    place->second = std::min(place->second, rule.cost(chosen));
  };
  for (const std::string_view x : rule.values[0]) {
    for (const std::string_view y : rule.values[1]) {
      for (const std::string_view z : rule.values[2]) consider({x, y, z});
    }
  }
  return {cheapest.begin(), cheapest.end()};
}

// Whether every expectation holds when each rule matches the records of its set.
bool all_hold(const std::array<record_bits, RULE_COUNT>& sets,
              const std::vector<expectation>& expectations) {
  for (std::size_t j = 0; j < expectations.size(); ++j) {
    std::size_t rule = 0;
    while (rule < RULE_COUNT && !sets[rule][j]) ++rule;
    if (!verdict_holds(expectations[j].expected, rule == RULE_COUNT ? 0 : rule + 1)) return false;
  }
  return true;
}

// The fewest changed fields of the configuration that meet every expectation, from each rule's
// cheapest way to each set of records; none when no configuration does.
std::optional<std::size_t> fewest_by_search(const configuration& config,
                                            const std::vector<expectation>& expectations) {
  EXPECT_LE(expectations.size(), MOST_RECORDS);
  std::array<std::vector<std::pair<record_bits, std::size_t>>, RULE_COUNT> cheapest;
  for (std::size_t r = 0; r < RULE_COUNT; ++r) cheapest[r] = cheapest_sets(config, r, expectations);
  std::optional<std::size_t> fewest;
  for (const auto& [first, first_cost] : cheapest[0]) {
    for (const auto& [second, second_cost] : cheapest[1]) {
      for (const auto& [third, third_cost] : cheapest[2]) {
        const std::size_t cost = first_cost + second_cost + third_cost;
        if ((!fewest || cost < *fewest) && all_hold({first, second, third}, expectations)) {
          fewest = cost;
        }
      }
    }
  }
  return fewest;
}

// The proposal as a configuration file, read back as the program reads one.
configuration read_back(const proposal& p) {
  const file_ptr file = temporary_file();
  {
    text_output out(file.get());
    write_configuration(out, p);
  }
  std::rewind(file.get());
  token_input input(file.get());
  configuration read;
  for (std::string& field : read) input.read_token(field);
  std::string more;
  input.read_token(more);
  EXPECT_EQ(more, "") << "a proposal holds 18 tokens";
  return read;
}

// Checks a proposal for config, which the rule table holds: read back, it meets every
// expectation, it changes as many fields as it says, and a field that keeps its value keeps its
// text.
void check_proposal(const configuration& config, const proposal& p,
                    const std::vector<expectation>& expectations) {
  const configuration proposed = read_back(p);
  std::size_t changed = 0;
  for (std::size_t pos = 0; pos < RULE_FIELD_COUNT; ++pos) {
    if (compared(proposed[pos]) != compared(config[pos])) {
      ++changed;
    } else {
      EXPECT_EQ(proposed[pos], config[pos].empty() ? "*" : std::string(field_text(config[pos])))
          << pos;
    }
  }
  EXPECT_EQ(changed, p.changes);
  rule_fields = proposed;
  for (const expectation& e : expectations) {
    EXPECT_TRUE(verdict_holds(e.expected, deciding_rule(e.fields, rule_fields)))
        << "line " << e.line << " expects " << verdict_word(e.expected);
  }
  rule_fields = config;
}

class Solver : public testing::Test {
 protected:
  void TearDown() override { rule_fields.fill(""); }
};

// A configuration and up to six expectations of the small world, a record now and then the same
// as the one before.
std::pair<configuration, std::vector<expectation>> random_case(std::mt19937& random) {
  const auto pick = [&](const auto& from) {
    return std::string(
        from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)]);
  };
  configuration config;
  for (std::string& field : config) field = pick(CURRENT);
  std::vector<expectation> expectations;
  const std::size_t n = std::uniform_int_distribution<std::size_t>(1, 6)(random);
  for (std::size_t j = 0; j < n; ++j) {
    expectation e;
    e.line = j + 1;
    e.expected = static_cast<verdict>(std::uniform_int_distribution<int>(0, 4)(random));
    if (j > 0 && std::uniform_int_distribution<int>(0, 5)(random) == 0) {
      e.fields = expectations[j - 1].fields;
    } else {
      for (const std::size_t k : VARIED) e.fields[k] = pick(RECORD_VALUES);
    }
    expectations.push_back(e);
  }
  return {config, expectations};
}

// The expectations named in words such as "line 2, line 5 and line 7", by their index.
std::vector<std::size_t> named_lines(std::string_view why) {
  std::vector<std::size_t> named;
  for (std::size_t at = why.find("line "); at != std::string_view::npos;
       at = why.find("line ", at + 1)) {
    std::size_t n = 0;
    std::size_t end = at + 5;
    for (; end < why.size() && why[end] >= '0' && why[end] <= '9'; ++end) {
      n = n * 10 + static_cast<std::size_t>(why[end] - '0');
    }
    if (end > at + 5) named.push_back(n - 1);
  }
  return named;
}

// Whether every expectation of the record is "blocked", by any rule.
bool by_any_rule(const record_fields& record, const std::vector<expectation>& expectations) {
  return std::all_of(expectations.begin(), expectations.end(), [&](const expectation& e) {
    return e.fields != record || e.expected == verdict::blocked;
  });
}

// The expectations that an explanation speaks of: those of the records of the lines it names and,
// where it says that the records to be blocked by any rule cannot be shared out, every other but
// theirs; less those of the record left_out, if any.
std::vector<expectation> spoken_of(const std::vector<expectation>& expectations,
                                   const std::vector<std::size_t>& named, bool shared_out,
                                   const record_fields* left_out) {
  const auto is_named = [&](const record_fields& record) {
    return std::any_of(named.begin(), named.end(),
                       [&](std::size_t i) { return expectations.at(i).fields == record; });
  };
  std::vector<expectation> kept;
  for (const expectation& e : expectations) {
    if (left_out != nullptr && e.fields == *left_out) continue;
    if (is_named(e.fields) || (shared_out && !by_any_rule(e.fields, expectations))) {
      kept.push_back(e);
    }
  }
  return kept;
}

bool says(const std::string& why, std::string_view words) {
  return why.find(words) != std::string::npos;
}

// Checks an explanation of why no configuration meets the expectations against the exhaustive
// search. It is true: the expectations it speaks of are met by no configuration. And it is
// minimal: leave out any record it names and a configuration exists, unless it says that fewer
// may do, or it names two expectations of one record, or it could name no fewer records.
void check_explanation(const configuration& config, const std::vector<expectation>& expectations,
                       const std::string& why) {
  SCOPED_TRACE(why);
  const std::vector<std::size_t> named = named_lines(why);
  ASSERT_FALSE(named.empty());
  const bool shared_out = says(why, "rules that meet") || says(why, "no rule that meets") ||
                          says(why, "more than three rules");
  EXPECT_EQ(fewest_by_search(config, spoken_of(expectations, named, shared_out, nullptr)),
            std::nullopt)
      << "it is not true";
  if (says(why, "fewer of them may do") || says(why, "expect the same record") ||
      says(why, "cannot block")) {
    return;
  }
  for (const std::size_t i : named) {
    const std::vector<expectation> fewer =
        spoken_of(expectations, named, shared_out, &expectations[i].fields);
    EXPECT_NE(fewest_by_search(config, fewer), std::nullopt)
        << "line " << i + 1 << " is not needed";
  }
}

// Checks a proposal for a case that has a configuration, with fewest changes at the least: a
// search held to a bound below SEARCH_BOUND may say that it stopped at it, and may give the best
// that it found; it never says that there is none.
void check_found(const configuration& config, const std::vector<expectation>& expectations,
                 const proposal& p, std::size_t fewest, std::size_t bound) {
  EXPECT_TRUE(bound != SEARCH_BOUND || p.result == proposal::status::fewest) << p.why;
  EXPECT_NE(p.result, proposal::status::none) << p.why;
  const bool proposed =
      p.result == proposal::status::fewest || p.result == proposal::status::best_found;
  EXPECT_TRUE(!proposed || p.changes >= fewest) << p.changes << " changes, fewer than can be";
  EXPECT_TRUE(p.result != proposal::status::fewest || p.changes == fewest)
      << p.changes << " changes, not the fewest, " << fewest;
  if (proposed) check_proposal(config, p, expectations);
}

// Solves a case, held to bound, and checks the answer against the exhaustive search: true when
// there is a configuration to be found.
bool solves_as_the_search(const configuration& config, const std::vector<expectation>& expectations,
                          std::size_t bound = SEARCH_BOUND) {
  rule_fields = config;
  const proposal p = solve(rule_fields, expectations, line_name, bound);
  const std::optional<std::size_t> fewest = fewest_by_search(config, expectations);
  if (fewest) {
    check_found(config, expectations, p, *fewest, bound);
    return true;
  }
  EXPECT_TRUE(p.result == proposal::status::none || p.result == proposal::status::not_found);
  if (p.result == proposal::status::none) check_explanation(config, expectations, p.why);
  return false;
}

TEST_F(Solver, FindsTheFewestChangesWhereverTheExhaustiveSearchFindsAny) {
  std::mt19937 random(20261225);  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same cases each run
  std::size_t solved = 0;
  constexpr int ROUNDS = 1500;
  for (int round = 0; round < ROUNDS; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const auto [config, expectations] = random_case(random);
    if (solves_as_the_search(config, expectations)) ++solved;
  }
  // Both kinds of answer are tried many times.
  EXPECT_GT(solved, 300U);
  EXPECT_LT(solved, ROUNDS - 300U);
}

TEST_F(Solver, ASearchHeldToASmallBoundNeverClaimsWhatItHasNotProven) {
  constexpr std::array<std::size_t, 3> SMALL_BOUNDS = {1, 2, 4};
  std::mt19937 random(20261226);  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same cases each run
  std::size_t stopped = 0;
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const auto [config, expectations] = random_case(random);
    for (const std::size_t bound : SMALL_BOUNDS) {
      solves_as_the_search(config, expectations, bound);
      const proposal p = solve(rule_fields, expectations, line_name, bound);
      if (p.result == proposal::status::not_found || p.result == proposal::status::best_found) {
        ++stopped;
      }
    }
  }
  EXPECT_GT(stopped, 30U) << "the bound is seldom reached";
}

// count distinct records of the small world, in random order, each expected to get what the
// rules of a random configuration give it (or, now and then, only "blocked"), against another
// random configuration; in half the cases one or two expectations are changed at random, so
// that often no configuration meets them.
std::pair<configuration, std::vector<expectation>> case_of(std::size_t count,
                                                           std::mt19937& random) {
  const auto pick = [&](const auto& from) {
    return std::string(
        from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)]);
  };
  std::vector<record_fields> world;
  for (const std::string_view x : RECORD_VALUES) {
    for (const std::string_view y : RECORD_VALUES) {
      for (const std::string_view z : RECORD_VALUES) {
        record_fields record;
        record[VARIED[0]] = x;
        record[VARIED[1]] = y;
        record[VARIED[2]] = z;
        world.push_back(record);
      }
    }
  }
  std::shuffle(world.begin(), world.end(), random);
  configuration target;
  for (std::size_t r = 0; r < RULE_COUNT; ++r) {
    for (const std::size_t k : VARIED) target[r * FIELDS_PER_RECORD + k] = pick(RULE_VALUES);
  }
  rule_fields = target;
  std::vector<expectation> expectations;
  for (std::size_t j = 0; j < count; ++j) {
    expectation e;
    e.line = j + 1;
    e.fields = world.at(j);
    e.expected = outcome(deciding_rule(e.fields, rule_fields));
    if (e.expected != verdict::passes && random() % 3 == 0) e.expected = verdict::blocked;
    expectations.push_back(e);
  }
  for (int changed = 0; changed < 2 && random() % 2 == 0; ++changed) {
    expectations[random() % count].expected = static_cast<verdict>(random() % 5);
  }
  configuration config;
  for (std::string& field : config) field = pick(CURRENT);
  return {config, expectations};
}

TEST_F(Solver, FindsTheFewestChangesForManyRecordsAsTheExhaustiveSearchDoes) {
  std::mt19937 random(20261227);  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same cases each run
  // Around the sizes where a set of records takes one more word, and where it leaves its place.
  constexpr std::array<std::size_t, 7> COUNTS = {63, 64, 65, 127, 128, 129, 192};
  for (const std::size_t count : COUNTS) {
    std::size_t solved = 0;
    for (int round = 0; round < 8; ++round) {
      SCOPED_TRACE(std::to_string(count) + " records, round " + std::to_string(round));
      const auto [config, expectations] = case_of(count, random);
      if (solves_as_the_search(config, expectations)) ++solved;
    }
    EXPECT_GT(solved, 0U) << count;
    EXPECT_LT(solved, 8U) << count;
  }
}

// A configuration for one rule repeated: "x" in the first field, "*" in the others.
configuration first_fields(const std::string& first, const std::string& second,
                           const std::string& third) {
  configuration config;
  config.fill("*");
  config[0] = first;
  config[FIELDS_PER_RECORD] = second;
  config[2 * FIELDS_PER_RECORD] = third;
  return config;
}

// expectations after count others, each expecting a record of its own to pass.
std::vector<expectation> after_others(std::size_t count, std::vector<expectation> expectations) {
  std::vector<expectation> all;
  for (std::size_t j = 0; j < count; ++j)
    all.push_back(expect(verdict::passes, "z" + std::to_string(j)));
  all.insert(all.end(), expectations.begin(), expectations.end());
  return all;
}

// A record of the fields x, y and z in the first, a middle and the last column.
expectation expect_in_three(verdict v, const std::string& x, const std::string& y,
                            const std::string& z) {
  expectation e = expect(v, x, z);
  e.fields[2] = y;
  return e;
}

TEST_F(Solver, SaysWhyNoConfigurationMeetsTheExpectations) {
  const struct {
    std::vector<expectation> expectations;
    std::string why;
  } cases[] = {
      {{expect(verdict::passes, "a"), expect(verdict::blocked_by_1, "a")},
       "line 1 and line 2 expect the same record to pass and to be blocked by rule 1"},
      {{expect(verdict::blocked_by_2, "ab", "x"), expect(verdict::blocked, "q"),
        expect(verdict::passes, "a")},
       "rule 2 must block line 1, and any rule that does also blocks line 3, which is expected "
       "to pass: each of its fields is a prefix of the same field of line 1"},
      {{expect(verdict::blocked_by_1, "ab"), expect(verdict::blocked_by_1, "b", "x"),
        expect(verdict::blocked_by_2, "a", "x")},
       "rule 1 must block line 1 and line 2, and any rule that does also blocks line 3, which is "
       "expected to be blocked by rule 2"},
      {{expect(verdict::blocked, "a"), expect(verdict::blocked, "b"), expect(verdict::blocked, "c"),
        expect(verdict::passes, "e"), expect(verdict::blocked, "d")},
       "more than three rules would be needed: no three rules block each of line 1, line 2, "
       "line 3 and line 5 without also blocking a record that they must not"},
      // no two of them, but all three, leave nothing for a rule's fields to tell them by
      {{expect_in_three(verdict::blocked_by_1, "x", "q", "q"),
        expect_in_three(verdict::blocked_by_1, "q", "x", "q"),
        expect_in_three(verdict::blocked_by_1, "q", "q", "x"),
        expect_in_three(verdict::passes, "z", "z", "z")},
       "rule 1 must block line 1, line 2 and line 3, and any rule that does also blocks line 4, "
       "which is expected to pass"},
      {{expect(verdict::passes, "p"), expect(verdict::blocked_by_1, "a"),
        expect(verdict::blocked_by_2, "b"), expect(verdict::blocked_by_3, "c"),
        expect(verdict::blocked, "d")},
       "no rule that meets the other expectations also blocks line 5"},
      // a record whose fields are all empty agrees with every rule
      {{expect(verdict::passes, "")},
       "line 1 is expected to pass, but its fields are all empty, so every rule blocks it"},
      {{expect(verdict::blocked, "a"), expect(verdict::blocked_by_3, "")},
       "line 2 is expected to be blocked by rule 3, but its fields are all empty, so every rule "
       "blocks it, and rule 1 decides"},
      // records past the first 64
      {after_others(65, {expect(verdict::blocked_by_2, "ab", "x"), expect(verdict::blocked, "q"),
                         expect(verdict::passes, "a")}),
       "rule 2 must block line 66, and any rule that does also blocks line 68, which is expected "
       "to pass: each of its fields is a prefix of the same field of line 66"},
      {after_others(130, {expect(verdict::blocked, "a"), expect(verdict::blocked, "b"),
                          expect(verdict::blocked, "c"), expect(verdict::blocked, "d")}),
       "more than three rules would be needed: no three rules block each of line 131, line 132, "
       "line 133 and line 134 without also blocking a record that they must not"},
  };
  for (const auto& c : cases) {
    rule_fields = first_fields("x", "y", "z");
    const proposal p = solve(rule_fields, c.expectations, line_name);
    EXPECT_EQ(p.result, proposal::status::none);
    EXPECT_EQ(p.why, c.why);
  }
}

TEST_F(Solver, NoExpectationsNeedNoChange) {
  const configuration config = first_fields("TCP", "", "1*5");
  rule_fields = config;
  const proposal p = solve(rule_fields, {}, line_name);
  ASSERT_EQ(p.result, proposal::status::fewest);
  EXPECT_EQ(p.changes, 0U);
  check_proposal(config, p, {});
}

// A record for rule 1 to block, with its last field alone, and a record to pass for each byte
// that a field may hold but white space and "*", that byte alone; for the byte but, instead, or
// none where instead is empty.
std::vector<expectation> every_byte_passes(char but, const std::string& instead) {
  constexpr std::string_view WHITE(" \t\n\v\f\r");
  std::vector<expectation> expectations = {expect(verdict::blocked_by_1, "", "x")};
  for (int c = 1; c < 256; ++c) {
    const char b = static_cast<char>(c);
    if (WHITE.find(b) != std::string_view::npos || b == '*') continue;
    if (b != but) {
      expectations.push_back(expect(verdict::passes, std::string(1, b)));
    } else if (!instead.empty()) {
      expectations.push_back(expect(verdict::passes, instead));
    }
  }
  return expectations;
}

TEST_F(Solver, AChangedFieldEndsInAnyByteThatAFieldMayHold) {
  for (const char free : {'\x01', '\x08', '\x0e', '\x7f', '\xff', '+', ')', '#', '9', 'Z'}) {
    SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(free)));
    const std::vector<expectation> expectations = every_byte_passes(free, "");
    const std::string twice(2, free);  // which no record agrees with
    const configuration config = first_fields("", twice, twice);
    rule_fields = config;
    const proposal p = solve(rule_fields, expectations, line_name);
    ASSERT_EQ(p.result, proposal::status::fewest) << p.why;
    EXPECT_EQ(p.changes, 1U);
    EXPECT_EQ(p.fields[0], std::string(1, free));
    check_proposal(config, p, expectations);
  }
}

// Where every byte that a field may end with follows the same start in some record, the least
// value lies one byte further on.
TEST_F(Solver, FindsAValueWhereEveryNextByteIsTaken) {
  std::vector<expectation> expectations = every_byte_passes('-', "-x");
  const configuration config = first_fields("", "--", "--");
  rule_fields = config;
  const proposal p = solve(rule_fields, expectations, line_name);
  ASSERT_EQ(p.result, proposal::status::fewest) << p.why;
  EXPECT_EQ(p.changes, 1U);
  EXPECT_EQ(p.fields[0], "--");
  check_proposal(config, p, expectations);

  for (expectation& e : expectations) {
    if (e.fields[0] == "-x") e.fields[0] = "-";  // now no value can miss them all
  }
  const proposal none = solve(rule_fields, expectations, line_name);
  EXPECT_EQ(none.result, proposal::status::none) << none.fields[0];
}

TEST_F(Solver, ARecordFieldIsTakenWholeButForAnAsterisk) {
  // Rule 1 must block a record and pass one that differs from it in the last byte of its first
  // field alone: only that whole field tells them apart, and a rule field ends at "*".
  for (const char b : {'+', ')', '?', '\x01', '\xff', '*'}) {
    SCOPED_TRACE(std::string(1, b));
    const std::string blocked = std::string("a") + b + "c";
    const std::vector<expectation> expectations = {
        expect(verdict::blocked_by_1, blocked),
        expect(verdict::passes, std::string("a") + b + "d")};
    const configuration config = first_fields("x", "x", "x");
    rule_fields = config;
    const proposal p = solve(rule_fields, expectations, line_name);
    if (b == '*') {
      EXPECT_EQ(p.result, proposal::status::none) << p.fields[0];
      continue;
    }
    ASSERT_EQ(p.result, proposal::status::fewest) << p.why;
    EXPECT_EQ(p.fields[0], blocked);
    check_proposal(config, p, expectations);
  }
}

// A value is looked for a byte at a time only as far as the records' fields make it: here one
// byte past the field to block.
TEST_F(Solver, ALongFieldIsChangedAsAShortOneIs) {
  const std::string longest(40000, 'a');
  const std::vector<expectation> expectations = {
      expect(verdict::blocked_by_1, longest, "x"), expect(verdict::passes, longest + "b"),
      expect(verdict::passes, longest.substr(0, 20000) + "b", "x"),
      expect(verdict::passes, longest + "-" + longest, "x")};
  const configuration config = first_fields("a", "y", "z");
  rule_fields = config;
  const proposal p = solve(rule_fields, expectations, line_name);
  ASSERT_EQ(p.result, proposal::status::fewest) << p.why;
  EXPECT_EQ(p.changes, 1U);
  EXPECT_EQ(p.fields[0], longest + "0");
  check_proposal(config, p, expectations);
}

TEST_F(Solver, AFirstFieldThatBeginsWithAByteOrderMarkReadsBackWhole) {
  const configuration config = first_fields("x", "y", "z");
  rule_fields = config;
  const std::vector<expectation> expectations = {expect(verdict::blocked_by_1,
                                                        "\xEF\xBB\xBF"
                                                        "a"),
                                                 expect(verdict::passes, "x")};
  const proposal p = solve(rule_fields, expectations, line_name);
  ASSERT_EQ(p.result, proposal::status::fewest) << p.why;
  EXPECT_EQ(read_back(p)[0].rfind("\xEF\xBB\xBF", 0), 0U);
  check_proposal(config, p, expectations);
}

}  // namespace
