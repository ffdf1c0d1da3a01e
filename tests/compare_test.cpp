#include "compare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "expectations.h"
#include "tables.h"

namespace {

// The small world of the exhaustive search. The rule tables vary only in the first, a middle and
// the last column, over tokens of two letters and "*"; records vary in those columns over every
// field of up to three of the letters a to c, which holds the shortest record of each pair of
// verdicts. Their other fields are empty, and agree with any rule field.
constexpr std::array<std::size_t, 3> VARIED = {0, 2, 5};
constexpr std::array<std::string_view, 10> RULE_TOKENS = {"",   "*",  "a",  "b",   "ab",
                                                          "ba", "aa", "a*", "b*x", "abb"};

std::vector<std::string> every_field() {
  std::vector<std::string> fields = {""};
  for (std::size_t at = 0; fields[at].size() < 3; ++at) {
    fields.insert(fields.end(), {fields[at] + 'a', fields[at] + 'b', fields[at] + 'c'});
  }
  return fields;
}

// What the rule table gives the record.
verdict verdict_of(const rule_table& table, const record_fields& record) {
  return outcome(deciding_rule(record, table));
}

// Every pair of differing verdicts that some record of the small world gets, with the fewest
// bytes of such a record.
std::map<std::pair<verdict, verdict>, std::size_t> by_search(const rule_table& first,
                                                             const rule_table& second) {
  static const std::vector<std::string> fields = every_field();
  std::map<std::pair<verdict, verdict>, std::size_t> shortest;
  record_fields record;
  for (const std::string& x : fields) {
    if (x.empty()) continue;  // the listing stops at a record whose first field is empty
    for (const std::string& y : fields) {
      for (const std::string& z : fields) {
        record[VARIED[0]] = x;
        record[VARIED[1]] = y;
        record[VARIED[2]] = z;
        const std::pair<verdict, verdict> pair = {verdict_of(first, record),
                                                  verdict_of(second, record)};
        if (pair.first == pair.second) continue;
        const auto [place, added] = shortest.emplace(pair, record_length(record));
        place->second = std::min(place->second, record_length(record));
      }
    }
  }
  return shortest;
}

std::string random_token(std::mt19937& random) {
  return std::string(
      RULE_TOKENS[std::uniform_int_distribution<std::size_t>(0, RULE_TOKENS.size() - 1)(random)]);
}

rule_table random_table(std::mt19937& random) {
  rule_table table;
  for (std::size_t r = 0; r < RULE_COUNT; ++r) {
    for (const std::size_t k : VARIED) table[r * FIELDS_PER_RECORD + k] = random_token(random);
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
    EXPECT_TRUE(found) << "field " << k + 1 << ": " << record[k];
  }
}

// Checks a difference found against the exhaustive search's shortest records: its record gets
// its verdicts, and is as short as any that does.
void check_difference(const rule_table& first, const rule_table& second, const difference& d,
                      const std::map<std::pair<verdict, verdict>, std::size_t>& shortest) {
  SCOPED_TRACE(std::string(verdict_word(d.first)) + " against " +
               std::string(verdict_word(d.second)));
  EXPECT_EQ(verdict_of(first, d.record), d.first);
  EXPECT_EQ(verdict_of(second, d.record), d.second);
  const auto pair = shortest.find({d.first, d.second});
  ASSERT_NE(pair, shortest.end()) << "no record gets it";
  EXPECT_EQ(record_length(d.record), pair->second);
  check_fields(first, second, d.record);
}

TEST(Compare, FindsEveryPairOfVerdictsAndAShortestRecordAsTheExhaustiveSearchDoes) {
  std::mt19937 random(20261226);  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same cases each run
  std::size_t alike = 0;
  for (int round = 0; round < 150; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Now and then the same tables but for one field.
    const rule_table first = random_table(random);
    rule_table second = round % 3 == 0 ? first : random_table(random);
    if (round % 3 == 0) {
      second[VARIED[std::uniform_int_distribution<std::size_t>(0, 2)(random)]] =
          random_token(random);
    }
    const std::vector<difference> got = compare(first, second);
    const auto shortest = by_search(first, second);
    EXPECT_EQ(got.size(), shortest.size());
    for (const difference& d : got) check_difference(first, second, d, shortest);
    EXPECT_TRUE(
        std::is_sorted(got.begin(), got.end(), [](const difference& a, const difference& b) {
          return std::make_pair(a.first, a.second) < std::make_pair(b.first, b.second);
        }));
    alike += got.empty() ? 1 : 0;
  }
  EXPECT_GT(alike, 5U) << "tables alike are seldom tried";
}

}  // namespace
