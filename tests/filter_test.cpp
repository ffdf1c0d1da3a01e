// The blocking filter: field agreement, rule matching and the blocked listing.

#include "filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "files.h"
#include "tables.h"
#include "text_output.h"

namespace {

using namespace std::string_literals;

TEST(FieldAgrees, OneIsAPrefixOfTheOtherAfterTheCut) {
  const struct {
    std::string rule;
    std::string packet;
    bool expected;
  } cases[] = {
      // equal, and a prefix either way
      {"10", "10", true},
      {"10", "1", true},
      {"10", "100", true},
      {"10", "10.1.2.3", true},
      {"10", "11", false},
      {"10", "2", false},
      {"10", "01", false},
      // an asterisk ends the comparison; what follows it is never looked at
      {"*", "anything", true},
      {"B*", "B7", true},
      {"B*", "B", true},
      {"B*", "C7", false},
      {"1*5", "1", true},
      {"1*5", "1999", true},
      {"1*5", "25", false},
      {"12*", "13", false},
      // an asterisk in the packet field is an ordinary character
      {"a", "*", false},
      {"a*", "**", false},
      // empty fields agree with anything
      {"", "", true},
      {"", "x", true},
      {"x", "", true},
      // bytes compare as they are
      {"TCP", "tcp", false},
      {"tcp", "tcp", true},
      {"\xc3\xa9", "\xc3\xa9t\xc3\xa9", true},
      {"\xc3\xa9", "\xc3\x89", false},
      // each field ends at its first NUL
      {"a\0zz"s, "abc", true},
      {"\0zz"s, "q", true},
      {"ab", "a\0c"s, true},
      {"ab", "\0x"s, true},
      {"b\0*"s, "a", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(field_agrees(c.rule, c.packet), c.expected)
        << "rule '" << c.rule << "' packet '" << c.packet << "'";
  }
}

// Fields longer than the first few characters that most fields have: the difference, the "*" or
// the NUL falls on, just after or well after the 16th character, and either field may be the
// shorter.
TEST(FieldAgrees, LongFieldsAgreeOnlyWhenOneIsAPrefixOfTheOther) {
  // The first n characters of a text in which no two neighbours are alike.
  const auto text = [](std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += static_cast<char>('a' + i % 23);
    return s;
  };
  // text(n) with the character at position at replaced by c.
  const auto with = [&text](std::size_t n, std::size_t at, char c) {
    std::string s = text(n);
    s[at] = c;
    return s;
  };
  const struct {
    std::string rule;
    std::string packet;
    bool expected;
  } cases[] = {
      // equal, or one a prefix of the other
      {text(17), text(17), true},
      {text(200), text(200), true},
      {text(17), text(200), true},
      {text(200), text(17), true},
      {text(16), text(40), true},
      {text(40), text(16), true},
      // one character differs, on or after the 16th
      {text(40), with(40, 15, '#'), false},
      {text(40), with(40, 16, '#'), false},
      {text(40), with(40, 17, '#'), false},
      {with(40, 16, '#'), text(40), false},
      {text(200), with(200, 199, '#'), false},
      {text(200), with(200, 100, '#'), false},
      {with(30, 29, '#'), text(200), false},
      {text(200), with(30, 29, '#'), false},
      {text(17), with(40, 16, '#'), false},
      {with(40, 16, '#'), text(17), false},
      // ... but past the end of the shorter field, where it does not count
      {text(17), with(40, 17, '#'), true},
      {with(40, 17, '#'), text(17), true},
      {text(20), with(200, 150, '#'), true},
      // an asterisk in the rule field ends the comparison there
      {with(40, 16, '*'), with(40, 17, '#'), true},
      {with(40, 17, '*'), with(40, 17, '#'), true},
      {with(40, 30, '*'), with(200, 31, '#'), true},
      {with(40, 30, '*'), with(200, 29, '#'), false},
      {with(17, 16, '*'), text(16), true},
      {with(200, 199, '*'), with(200, 198, '#'), false},
      // ... and in the packet field it is an ordinary character
      {text(40), with(40, 16, '*'), false},
      {text(40), with(40, 30, '*'), false},
      // a NUL ends either field there
      {with(40, 16, '\0'), with(40, 17, '#'), true},
      {with(40, 20, '\0'), with(40, 25, '#'), true},
      {with(40, 20, '\0'), with(40, 19, '#'), false},
      {with(40, 17, '#'), with(40, 16, '\0'), true},
      {with(40, 25, '#'), with(200, 20, '\0'), true},
      {with(40, 19, '#'), with(200, 20, '\0'), false},
      {with(40, 30, '\0'), with(40, 30, '\0'), true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(field_agrees(c.rule, c.packet), c.expected)
        << "rule '" << c.rule << "' packet '" << c.packet << "'";
  }
}

class Filter : public testing::Test {
 protected:
  void SetUp() override {
    rule_fields.fill("");
    packet_fields.fill("");
  }
  void TearDown() override { SetUp(); }

  static void set_rule(std::size_t r, std::initializer_list<const char*> fields) {
    std::size_t k = r * FIELDS_PER_RECORD;
    for (const char* field : fields) rule_fields[k++] = field;
  }
  static void set_packets(std::size_t p, std::initializer_list<const char*> fields) {
    for (const char* field : fields) packet_fields[p++] = field;
  }
  // A record as the listing shows it: each field led by a tab, then a line end.
  static std::string record_line(std::initializer_list<std::string_view> fields) {
    std::string line;
    for (const std::string_view field : fields) {
      line += '\t';
      line += field;
    }
    return line + '\n';
  }
  // Lists the blocked packets into out, all of it written by the time it returns.
  static void list_into(std::FILE* out) {
    text_output text(out);
    list_blocked_packets(text);
  }
  static std::string listing() {
    const file_ptr out = temporary_file();
    list_into(out.get());
    return contents(out.get());
  }
};

TEST_F(Filter, RuleMatchesOnlyWhenAllSixFieldsAgree) {
  set_rule(0, {"A", "B", "C", "D", "E", "F"});
  set_rule(1, {"x", "x", "x", "x", "x", "x"});
  set_rule(2, {"x", "x", "x", "x", "x", "x"});
  set_packets(0, {"A", "B", "C", "D", "E", "F"});
  set_packets(6, {"A", "B", "C", "D", "E", "G"});
  set_packets(12, {"G", "B", "C", "D", "E", "F"});
  set_packets(18, {"A", "B", "C"});
  const struct {
    std::size_t position;
    bool expected;
  } cases[] = {{0, true}, {6, false}, {12, false}, {18, true}};
  for (const auto& c : cases) {
    EXPECT_EQ(rule_matches(0, c.position), c.expected) << c.position;
    EXPECT_EQ(packet_blocked(c.position), c.expected) << c.position;
  }
}

TEST_F(Filter, DisagreeingFieldIsTheFirstThatDoesNotAgree) {
  const struct {
    std::initializer_list<const char*> rule;
    std::initializer_list<const char*> record;
    std::size_t expected;
  } cases[] = {
      {{"A1", "B*", "*", "80", "*", "X"}, {"A1", "B7", "9", "800", "Q", "X"}, 0},
      {{"A1", "B*", "*", "80", "*", "X"}, {"A2", "B7", "9", "80", "Q", "X"}, 1},
      {{"TCP", "10.0.0.*", "*", "192.168.1.1", "23", "*"},
       {"TCP", "10.0.0.9", "80", "192.168.1.10", "22", "ACK"},
       5},
      {{"a", "b", "c", "d", "e", "f"}, {"a", "b", "c", "d", "e", "g"}, 6},
      {{"a", "b", "c", "d", "e", "f"}, {"a", "x", "c", "d", "e", "g"}, 2},
      {{"", "", "", "", "", ""}, {"anything", "at", "all", "", "", ""}, 0},
      {{"D", "D", "D", "D", "D", "D"}, {"D", "D", "D", "", "", ""}, 0},
  };
  for (const auto& c : cases) {
    set_rule(1, c.rule);
    set_packets(0, c.record);
    EXPECT_EQ(disagreeing_field(1, 0), c.expected)
        << *c.rule.begin() << " against " << *c.record.begin();
  }
}

TEST_F(Filter, AnyOfTheThreeRulesBlocks) {
  set_rule(0, {"r1", "*", "*", "*", "*", "*"});
  set_rule(1, {"r2", "*", "*", "*", "*", "*"});
  set_rule(2, {"r3", "*", "*", "*", "*", "*"});
  const struct {
    const char* first;
    bool expected;
  } cases[] = {{"r1", true}, {"r2", true}, {"r3", true}, {"r4", false}, {"r", true}};
  for (const auto& c : cases) {
    packet_fields[0] = c.first;
    EXPECT_EQ(packet_blocked(0), c.expected) << c.first;
  }
}

TEST_F(Filter, BlockingRuleIsTheFirstOfTheRulesThatMatch) {
  set_rule(0, {"a", "1"});
  set_rule(1, {"a"});
  set_rule(2, {"*", "*", "*", "*", "*", "z"});
  set_packets(0, {"a", "1", "x", "x", "x", "z", "a", "2", "x", "x", "x", "z"});
  set_packets(12, {"b", "1", "x", "x", "x", "z", "b", "1", "x", "x", "x", "y"});
  set_packets(24, {"a", "1"});
  const struct {
    std::size_t position;
    std::size_t expected;
  } cases[] = {{0, 0}, {6, 1}, {12, 2}, {18, RULE_COUNT}, {24, 0}, {30, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(blocking_rule(c.position), c.expected) << c.position;
  }
}

TEST_F(Filter, ListedRecordsEndAtTheFirstEmptyFirstField) {
  const struct {
    std::vector<std::string> fields;
    std::size_t expected;
  } cases[] = {
      {{}, 0},
      {{"a"}, 1},
      {{"a", "b", "c", "d", "e", "f"}, 1},
      {{"a", "b", "c", "d", "e", "f", "g"}, 2},
      {{"a", "b", "c", "d", "e", "f", "\0g"s, "h"}, 1},
      {{"\0a"s, "b", "c", "d", "e", "f", "g"}, 0},
      {std::vector<std::string>(PACKET_FIELD_COUNT, "f"), 34},
  };
  for (const auto& c : cases) {
    packet_fields.fill("");
    std::copy(c.fields.begin(), c.fields.end(), packet_fields.begin());
    EXPECT_EQ(listed_record_count(), c.expected) << c.fields.size() << " fields";
  }
}

TEST_F(Filter, EmptyRuleBlocksEveryRecord) {
  set_rule(0, {"no", "no", "no", "no", "no", "no"});
  set_rule(1, {"no", "no", "no", "no", "no", "no"});
  set_packets(0, {"a", "b", "c", "d", "e", "f", "g"});
  EXPECT_EQ(listing(), "\ta\tb\tc\td\te\tf\n\tg\t\t\t\t\t\n");
}

TEST_F(Filter, ListsTheWorkedExample) {
  set_rule(0, {"A1", "B*", "*", "80", "*", "X"});
  set_rule(1, {"C", "*", "*", "*", "*", "*"});
  set_rule(2, {"D", "D", "D", "D", "D", "D"});
  set_packets(0, {"A1", "B7", "9", "800", "Q", "X", "A2", "B7", "9", "80", "Q", "X"});
  set_packets(12, {"C", "1", "2", "3", "4", "5", "D", "D", "D"});
  EXPECT_EQ(listing(), "\tA1\tB7\t9\t800\tQ\tX\n\tC\t1\t2\t3\t4\t5\n\tD\tD\tD\t\t\t\n");
}

TEST_F(Filter, RecordMatchedByEveryRuleIsListedOnce) {
  set_rule(0, {"a"});
  set_rule(1, {"a", "b"});
  set_rule(2, {"*"});
  set_packets(0, {"a", "b", "c", "d", "e", "f"});
  EXPECT_EQ(listing(), "\ta\tb\tc\td\te\tf\n");
}

TEST_F(Filter, ScanStopsAtTheFirstEmptyFirstField) {
  set_packets(0, {"a", "1", "1", "1", "1", "1"});
  set_packets(12, {"b", "2", "2", "2", "2", "2"});
  EXPECT_EQ(listing(), "\ta\t1\t1\t1\t1\t1\n");

  packet_fields[0] = "\0hidden"s;
  EXPECT_EQ(listing(), "") << "a field that starts with NUL is empty";
}

TEST_F(Filter, EmptyTableListsNothing) {
  EXPECT_EQ(listing(), "");
}

TEST_F(Filter, LastRecordRunsPastTheTableAsEmptyFields) {
  set_rule(0, {"z", "z", "z", "z", "z", "z"});
  set_rule(1, {"z", "z", "z", "z", "z", "z"});
  set_rule(2, {"last", "two", "z", "z", "z", "z"});
  packet_fields.fill("f");
  packet_fields[198] = "last";
  packet_fields[199] = "two";
  EXPECT_TRUE(rule_matches(2, 198));
  EXPECT_EQ(listing(), "\tlast\ttwo\t\t\t\t\n");
}

TEST_F(Filter, FieldsPrintUpToTheirFirstNul) {
  set_packets(0, {"a", "b", "c", "d", "e", "f"});
  packet_fields[1] = "b\0tail"s;
  EXPECT_EQ(listing(), "\ta\tb\tc\td\te\tf\n");
}

TEST_F(Filter, ListsFieldsWholeWhateverTheirLengthAndWhatCameBefore) {
  // The listing gathers its text into writes of up to 4096 characters: fields of about that size
  // and twice it, each after a field that leaves that much room, a little or none.
  const std::size_t lengths[] = {4094, 4095, 4096, 4097, 8191, 8192, 8193};
  const std::size_t fillers[] = {0, 1, 4090, 4092, 4093, 4094};
  for (const std::size_t length : lengths) {
    for (const std::size_t filler : fillers) {
      const std::string before(filler, 'b');
      const std::string field(length, 'c');
      set_packets(0, {"a", before.c_str(), field.c_str(), field.c_str(), "e", before.c_str()});
      EXPECT_TRUE(listing() == record_line({"a", before, field, field, "e", before}))
          << "fields of " << length << " after " << filler;
    }
  }
}

TEST_F(Filter, OutputStopsForGoodAtTheFirstFailedWrite) {
#ifndef PACKET_FILTER_TEST_STREAMS
  GTEST_SKIP() << "needs streams whose writes can be made to fail";
#else
  // Fields long and short, so that the listing goes out in several writes of several sizes.
  const std::string a(1500, 'a');
  const std::string b(5000, 'b');
  set_packets(0, {a.c_str(), "1", b.c_str(), "1", "1", "1", "x", a.c_str(), a.c_str(), "2"});
  set_packets(12, {b.c_str(), b.c_str(), "3"});
  scripted_file whole;
  list_into(whole.open("w").get());
  const std::size_t tabs_and_newlines = 3 * (FIELDS_PER_RECORD + 1);
  ASSERT_EQ(whole.written.size(), tabs_and_newlines + 3 * a.size() + 3 * b.size() + 7);
  ASSERT_GE(whole.ends.size(), 4U);
  for (std::size_t n = 1; n <= whole.ends.size(); ++n) {
    // Every write after the failed one would succeed, but none may be made.
    scripted_file out;
    out.write_fails = n;
    list_into(out.open("w").get());
    const std::size_t before = n == 1 ? 0 : whole.ends[n - 2];
    EXPECT_TRUE(out.written == whole.written.substr(0, before))
        << "write " << n << " failed; " << out.written.size() << " characters were written, not "
        << before;
  }
#endif
}

}  // namespace
