// The rules that never decide: an empty rule, and one that an earlier rule shadows.

#include "explain.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "filter.h"
#include "tables.h"

namespace {

using namespace std::string_literals;
using fields = std::array<std::string, FIELDS_PER_RECORD>;

class Explain : public testing::Test {
 protected:
  void SetUp() override {
    rule_fields.fill("");
    packet_fields.fill("");
  }
  // The tables are global, so they are emptied after a test as well as before it.
  void TearDown() override { SetUp(); }

  // Rule r, counted from 0, fills six consecutive places: rule 1 takes 6 to 11.
  static void set_rule(std::size_t r, const fields& rule) {
    for (std::size_t k = 0; k < FIELDS_PER_RECORD; ++k)
      rule_fields[r * FIELDS_PER_RECORD + k] = rule[k];
  }
  // Fills the first record only, which is why the matches below are asked for at position 0.
  static void set_record(const fields& record) {
    for (std::size_t k = 0; k < FIELDS_PER_RECORD; ++k) packet_fields[k] = record[k];
  }
};

TEST_F(Explain, RuleIsEmptyWhenNoFieldHoldsText) {
  const struct {
    fields rule;
    bool empty;
  } cases[] = {
      {{"", "", "", "", "", ""}, true},
      {{"\0a"s, "", "", "", "", ""}, true},
      // text in the first field alone, or in the last alone
      {{"x", "", "", "", "", ""}, false},
      {{"", "", "", "", "", "x"}, false},
  };
  for (const auto& c : cases) {
    for (std::size_t r = 0; r < RULE_COUNT; ++r) {
      set_rule(r, c.rule);
      EXPECT_EQ(rule_empty(r, rule_fields), c.empty)
          << "rule " << r << ": " << c.rule[0] << "|" << c.rule[5];
    }
  }
}

TEST_F(Explain, EarlierRuleShadowsWhenEachFieldIsAPrefixUpToItsAsterisk) {
  const struct {
    fields earlier;
    fields later;
    bool expected;
  } cases[] = {
      {{"TCP", "10.0.0.*", "*", "*", "*", "*"}, {"TCP", "10.0.0.7", "80", "*", "*", "*"}, true},
      {{"TCP", "10.0.0.7", "80", "*", "*", "*"}, {"TCP", "10.0.0.*", "*", "*", "*", "*"}, false},
      {{"", "", "", "", "", ""}, {"a", "b", "c", "d", "e", "f"}, true},
      {{"a", "b", "c", "d", "e", "f"}, {"a", "b", "c", "d", "e", "f"}, true},
      {{"10", "*", "*", "*", "*", "*"}, {"1", "*", "*", "*", "*", "*"}, false},
      {{"1", "*", "*", "*", "*", "*"}, {"10", "*", "*", "*", "*", "*"}, true},
      {{"1*5", "*", "*", "*", "*", "*"}, {"19", "*", "*", "*", "*", "*"}, true},
      {{"19", "*", "*", "*", "*", "*"}, {"1*5", "*", "*", "*", "*", "*"}, false},
      {{"a\0z"s, "*", "*", "*", "*", "*"}, {"ab", "*", "*", "*", "*", "*"}, true},
      {{"TCP", "*", "*", "*", "*", "*"}, {"tcp", "*", "*", "*", "*", "*"}, false},
      {{"a", "b", "*", "*", "*", "*"}, {"a", "c", "*", "*", "*", "*"}, false},
  };
  for (const auto& c : cases) {
    set_rule(0, c.earlier);
    set_rule(1, c.later);
    EXPECT_EQ(rule_shadows(0, 1, rule_fields), c.expected)
        << c.earlier[0] << c.earlier[1] << " before " << c.later[0] << c.later[1];
  }
}

// Every string over a, b and c of up to four characters: enough packet fields to tell, for rule
// fields of up to three characters, whether one rule field lets through what another does not.
std::vector<std::string> small_fields() {
  std::vector<std::string> all = {""};
  // The list grows while it is read, shortest strings first, so the first string of four
  // characters is reached once every shorter one has been extended. That leaves 1 + 3 + 9 + 27 +
  // 81 = 121 strings.
  for (std::size_t i = 0; all[i].size() < 4; ++i) {
    all.push_back(all[i] + 'a');
    all.push_back(all[i] + 'b');
    all.push_back(all[i] + 'c');
  }
  return all;
}

TEST_F(Explain, ShadowingIsExactlyWhatTheRecordsShow) {
  const std::vector<std::string> rule_values = {"", "*", "a", "ab", "abc", "b", "a*", "ab*c", "ba"};
  const std::vector<std::string> packets = small_fields();
  for (const std::string& earlier : rule_values) {
    for (const std::string& later : rule_values) {
      set_rule(0, {earlier, "x", "*", "*", "*", "*"});
      set_rule(1, {later, "x", "*", "*", "*", "*"});
      bool every_one = true;
      for (const std::string& packet : packets) {
        if (packet.empty()) continue;  // a record with an empty first field is never listed
        set_record({packet, "x", "", "", "", ""});
        if (rule_matches(1, 0) && !rule_matches(0, 0)) every_one = false;
      }
      EXPECT_EQ(rule_shadows(0, 1, rule_fields), every_one)
          << "'" << earlier << "' before '" << later << "'";
    }
  }
}

}  // namespace
