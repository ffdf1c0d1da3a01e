// The comparison of two rule tables (compare, relation_of) against an exhaustive search over small
// worlds of rule tables and records.
#include "compare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "expectations.h"
#include "filter.h"
#include "tables.h"

namespace {

// The rule tables of a world vary only in the first, a middle and the last column; its records
// vary in those columns over fields among which is a shortest field of each class (the rules of
// the two tables that a field agrees with). Their other fields are empty, and agree with any rule
// field.
constexpr std::array<std::size_t, 3> VARIED = {0, 2, 5};

struct world {
  std::vector<std::string> tokens;  // what a rule field of the world holds
  std::vector<std::string> fields;  // what a record's field of the world holds
};

// Every field of up to length bytes of letters.
std::vector<std::string> every_field(std::string_view letters, std::size_t length) {
  std::vector<std::string> fields = {""};
  for (std::size_t at = 0; fields[at].size() < length; ++at) {
    const std::string before = fields[at];
    std::transform(letters.begin(), letters.end(), std::back_inserter(fields),
                   [&](char letter) { return before + letter; });
  }
  return fields;
}

// Every field of up to two of pieces.
std::vector<std::string> every_pair(const std::vector<std::string>& pieces) {
  std::vector<std::string> fields = {""};
  for (const std::string& a : pieces) {
    fields.push_back(a);
    std::transform(pieces.begin(), pieces.end(), std::back_inserter(fields),
                   [&](const std::string& b) { return a + b; });
  }
  return fields;
}

// Short tokens, whose letters include the first bytes that a free byte is taken from and 0xFF.
// A shortest field of a class is a prefix of a part (what a rule compares) followed by at most
// one byte that follows it in no part; parts have at most four bytes, and a part is followed by
// such a byte only where a longer part goes on from it. So every field of up to four bytes of
// the tokens' letters and one letter that no part holds ("c") has them all.
const world& small_world() {
  static const world w = {{"", "*", "a", "b", "0", "\xff", "ab", "ba", "aa", "a0", "0a", "\xff\x61",
                           "a*", "b*x", "abb", "abab", "abba"},
                          every_field("ab0\xff\x63", 4)};
  return w;
}

// Parts past the comparison's blocks of 256 bytes: runs of 300 x and of 300 y, alone, after or
// before a letter, and two runs that agree in the first block and differ in the second. x and y
// stand in parts only within those runs, so a shorter run of them is worth a single x or y; and
// a part has at most two pieces. So every field of up to two of the pieces a, b, c, x, y and the
// runs has a shortest field of each class.
const std::string& run_of(char letter) {
  static const std::string x_run(300, 'x');
  static const std::string y_run(300, 'y');
  return letter == 'x' ? x_run : y_run;
}

const world& long_world() {
  const std::string& x = run_of('x');
  const std::string& y = run_of('y');
  static const world w = {
      {"", "*", "a", "b", x, y, x + "a", x + "b", "a" + x, x + "*", y + "a*", x + y, x + x},
      every_pair({"a", "b", "c", "x", "y", x, y})};
  return w;
}

// The rules of the two tables, bit r for the first's rule r and bit 3 + r for the second's.
using rule_bits = unsigned;
constexpr std::size_t RULES = 2 * RULE_COUNT;

verdict verdict_of(rule_bits bits, std::size_t from) {
  for (std::size_t r = 0; r < RULE_COUNT; ++r) {
    if ((bits >> (from + r) & 1U) != 0) return outcome(r + 1);
  }
  return verdict::passes;
}

// For each class of the world's fields in column k, the fewest bytes of a field of it.
std::map<rule_bits, std::size_t> column_classes(const world& w, const rule_table& first,
                                                const rule_table& second, std::size_t k) {
  std::map<rule_bits, std::size_t> shortest;
  for (const std::string& field : w.fields) {
    if (k == 0 && field.empty()) continue;  // the listing stops at a record whose first is empty
    rule_bits bits = 0;
    for (std::size_t r = 0; r < RULES; ++r) {
      const rule_table& table = r < RULE_COUNT ? first : second;
      if (field_agrees(table[(r % RULE_COUNT) * FIELDS_PER_RECORD + k], field)) bits |= 1U << r;
    }
    const auto [place, added] = shortest.emplace(bits, field.size());
    place->second = std::min(place->second, field.size());
  }
  return shortest;
}

// Every pair of differing verdicts that some record of the world gets, with the fewest bytes of
// such a record: every record of the world, one class a column.
std::map<std::pair<verdict, verdict>, std::size_t> by_search(const world& w,
                                                             const rule_table& first,
                                                             const rule_table& second) {
  std::array<std::map<rule_bits, std::size_t>, VARIED.size()> columns;
  for (std::size_t v = 0; v < VARIED.size(); ++v) {
    columns[v] = column_classes(w, first, second, VARIED[v]);
  }
  std::map<std::pair<verdict, verdict>, std::size_t> shortest;
  for (const auto& [x, x_bytes] : columns[0]) {
    for (const auto& [y, y_bytes] : columns[1]) {
      for (const auto& [z, z_bytes] : columns[2]) {
        const rule_bits bits = x & y & z;
        const std::pair<verdict, verdict> pair = {verdict_of(bits, 0),
                                                  verdict_of(bits, RULE_COUNT)};
        if (pair.first == pair.second) continue;
        const std::size_t bytes = x_bytes + y_bytes + z_bytes;
        const auto [place, added] = shortest.emplace(pair, bytes);
        place->second = std::min(place->second, bytes);
      }
    }
  }
  return shortest;
}

// A rule table whose rules hold these tokens in the varied columns, a rule a row.
rule_table table_of(const std::array<std::array<std::string, VARIED.size()>, RULE_COUNT>& rules) {
  rule_table table;
  for (std::size_t r = 0; r < RULE_COUNT; ++r) {
    for (std::size_t v = 0; v < VARIED.size(); ++v) {
      table[r * FIELDS_PER_RECORD + VARIED[v]] = rules[r][v];
    }
  }
  return table;
}

rule_table random_table(const world& w, std::mt19937& random) {
  std::uniform_int_distribution<std::size_t> token(0, w.tokens.size() - 1);
  rule_table table;
  for (std::size_t r = 0; r < RULE_COUNT; ++r) {
    for (const std::size_t k : VARIED) table[r * FIELDS_PER_RECORD + k] = w.tokens[token(random)];
  }
  return table;
}

// Each field of a record given is a prefix of what a rule compares in its place, followed by at
// most one letter or digit.
void check_fields(const rule_table& first, const rule_table& second, const record_fields& record) {
  EXPECT_FALSE(record[0].empty());
  for (std::size_t k = 0; k < FIELDS_PER_RECORD; ++k) {
    bool found = record[k].empty();
    for (std::size_t r = 0; r < RULE_COUNT; ++r) {
      for (const rule_table* table : {&first, &second}) {
        const std::string_view part = compared((*table)[r * FIELDS_PER_RECORD + k]);
        const std::string_view field = record[k];
        const std::size_t n = field.size();
        found = found || part.substr(0, n) == field ||
                (part.substr(0, n - 1) == field.substr(0, n - 1) &&
                 std::isalnum(static_cast<unsigned char>(field.back())) != 0);
      }
    }
    EXPECT_TRUE(found) << "field " << k + 1 << ": " << shown_bytes(record[k]);
  }
}

// Checks a difference found against the exhaustive search's shortest records: its record gets
// its verdicts, and is as short as any that does.
void check_difference(const rule_table& first, const rule_table& second, const difference& d,
                      const std::map<std::pair<verdict, verdict>, std::size_t>& shortest) {
  SCOPED_TRACE(std::string(verdict_word(d.first)) + " against " +
               std::string(verdict_word(d.second)));
  EXPECT_EQ(outcome(deciding_rule(d.record, first)), d.first);
  EXPECT_EQ(outcome(deciding_rule(d.record, second)), d.second);
  const auto pair = shortest.find({d.first, d.second});
  ASSERT_NE(pair, shortest.end()) << "no record gets it";
  EXPECT_EQ(record_length(d.record), pair->second);
  check_fields(first, second, d.record);
}

// Checks what compare finds against the world's exhaustive search: every pair of verdicts that
// some record gets, in order, each with a shortest record; and that each table decides every
// record as itself does.
void check_compare(const world& w, const rule_table& first, const rule_table& second) {
  const std::vector<difference> got = compare(first, second);
  const auto shortest = by_search(w, first, second);
  EXPECT_EQ(got.size(), shortest.size());
  for (const difference& d : got) check_difference(first, second, d, shortest);
  EXPECT_TRUE(std::is_sorted(got.begin(), got.end(), [](const difference& a, const difference& b) {
    return std::make_pair(a.first, a.second) < std::make_pair(b.first, b.second);
  }));
  EXPECT_TRUE(compare(first, first).empty());
  EXPECT_TRUE(compare(second, second).empty());
}

// Checks compare on random tables of the world, now and then the same but for one field.
void check_random_tables(const char* name, const world& w, int rounds, std::mt19937& random) {
  std::size_t alike = 0;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE(std::string(name) + " world, round " + std::to_string(round));
    const rule_table first = random_table(w, random);
    rule_table second = round % 3 == 0 ? first : random_table(w, random);
    if (round % 3 == 0) {
      second[VARIED[std::uniform_int_distribution<std::size_t>(0, 2)(random)]] =
          w.tokens[std::uniform_int_distribution<std::size_t>(0, w.tokens.size() - 1)(random)];
    }
    check_compare(w, first, second);
    alike += compare(first, second).empty() ? 1 : 0;
  }
  EXPECT_GT(alike, 5U) << "tables alike are seldom tried in the " << name << " world";
}

TEST(Compare, FindsEveryPairOfVerdictsAndAShortestRecordAsTheExhaustiveSearchDoes) {
  const std::string& x = run_of('x');
  const std::string& y = run_of('y');
  const struct {
    const char* what;
    const world& in;
    rule_table first;
    rule_table second;
  } cases[] = {
      {"parts that all begin alike: the shortest field is their first byte", small_world(),
       table_of({{{"ab", "a", ""}, {"ab", "a", ""}, {"ab", "a", ""}}}),
       table_of({{{"ab", "b", ""}, {"ab", "b", ""}, {"ab", "b", ""}}})},
      {"parts that share a run: the shortest field goes one byte past it", small_world(),
       table_of({{{"abab", "", ""}, {"b", "", ""}, {"b", "", ""}}}),
       table_of({{{"abba", "", ""}, {"b", "", ""}, {"b", "", ""}}})},
      {"a byte that follows a part where it goes on in no other: the first rule's", small_world(),
       table_of({{{"a0", "", ""}, {"a0", "", ""}, {"a0", "", ""}}}),
       table_of({{{"a", "", ""}, {"0", "", ""}, {"0", "", ""}}})},
      {"parts that begin with 0xFF", small_world(),
       table_of({{{"\xff\x61", "", ""}, {"\xff", "b", ""}, {"b", "", ""}}}),
       table_of({{{"\xff", "", ""}, {"\xff\x61", "a", ""}, {"b", "", ""}}})},
      {"long parts that differ from their first byte", long_world(),
       table_of({{{x, x, x}, {x, x, x}, {x, x, x}}}),
       table_of({{{y, y, y}, {y, y, y}, {y, y, y}}})},
      {"long parts that agree over a first block and differ in the second", long_world(),
       table_of({{{x + y, "", ""}, {x + "a", "", ""}, {"b", "", ""}}}),
       table_of({{{x + x, "", ""}, {x + "b", "", ""}, {"b", "", ""}}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    check_compare(c.in, c.first, c.second);
  }
  std::mt19937 random(20261226);  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same cases each run
  check_random_tables("small", small_world(), 400, random);
  check_random_tables("long", long_world(), 150, random);
}

TEST(Compare, TheRelationFollowsFromWhichVerdictsDiffer) {
  constexpr verdict P = verdict::passes;
  constexpr verdict B1 = verdict::blocked_by_1;
  constexpr verdict B2 = verdict::blocked_by_2;
  const struct {
    std::vector<std::pair<verdict, verdict>> pairs;
    relation how;
  } cases[] = {
      {{}, relation::alike},
      {{{B1, P}}, relation::first_more},
      {{{B1, B2}, {B2, P}}, relation::first_more},
      {{{P, B2}}, relation::second_more},
      {{{P, B1}, {B2, B1}}, relation::second_more},
      {{{B1, B2}}, relation::same_blocked},
      {{{B1, B2}, {B2, B1}}, relation::same_blocked},
      {{{B1, P}, {P, B1}}, relation::each_more},
      {{{P, B2}, {B1, B2}, {B2, P}}, relation::each_more},
  };
  for (const auto& c : cases) {
    std::vector<difference> differences;
    for (const auto& [first, second] : c.pairs) differences.push_back({first, second, {"x"}});
    EXPECT_EQ(relation_of(differences), c.how) << relation_words(c.how);
  }
}

}  // namespace
