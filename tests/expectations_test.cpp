// What the rules make of a record, why an expectation fails, and how bytes are shown.

#include "expectations.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "filter.h"
#include "tables.h"

namespace {

using namespace std::string_literals;

// Pins down how three rules are applied to a six-field record and how the result is put into
// words. The fixture loads a fixed rule table into the shared rule_fields before each of its tests
// and blanks it afterwards. A record goes through check_record, whose findings feed failure_of or
// rule_words, and the text built from them is compared whole, so a change of wording breaks these
// tests as surely as a change of logic. Verdict words and the escaping of bytes are tested apart
// from the table.
class Expectations : public testing::Test {
 protected:
  // The worked example's rules: A1 B* * 80 * X, C * * * * *, D D D D D D.
  void SetUp() override {
    // One flat array, a rule to a row: rule R's field K, both from 1, is at (R - 1) * 6 + K - 1,
    // so rule 2 starts at index 6.
    const std::array<std::string, RULE_FIELD_COUNT> rules = {"A1", "B*", "*", "80", "*", "X",
                                                             "C",  "*",  "*", "*",  "*", "*",
                                                             "D",  "D",  "D", "D",  "D", "D"};
    rule_fields = rules;
  }
  // The table outlives the test, so rules left in it would reach whatever runs next.
  void TearDown() override { rule_fields.fill(""); }

  // A field as <text>, with where it is: rule R's field K as R.K, the record's as K.
  static std::string shown(std::string_view field, std::size_t r, std::size_t k) {
    // NONE marks the record's own field, which has no rule number: "C" in field 1 gives 1<C>,
    // while rule 1's "A1" gives 1.1<A1>.
    return (r == NONE ? "" : std::to_string(r) + ".") + std::to_string(k) + "<" +
           std::string(field) + ">";
  }

  // Gives "" where failure_of finds no reason, so an empty text in a case means that the
  // expectation holds.
  static std::string why(verdict expected, const record_fields& record) {
    const std::optional<failure_reason> reason = failure_of(
        expected, views_of(record), check_record(views_of(record), rule_fields), rule_fields);
    return reason ? reason_words(*reason, shown) : "";
  }
};

TEST_F(Expectations, VerdictWordsNameTheirVerdicts) {
  for (const std::string_view word : VERDICT_WORDS) {
    ASSERT_TRUE(verdict_named(word).has_value()) << word;
    EXPECT_EQ(verdict_word(*verdict_named(word)), word);
  }
  // Near misses: the match is exact, so case, a missing ending, a rule number outside 1 to 3 and a
  // trailing blank each make a word no verdict.
  for (const char* word : {"", "pass", "Passes", "blocked-by-0", "blocked-by-4", "blocked "}) {
    EXPECT_FALSE(verdict_named(word).has_value()) << word;
  }
}

// A UTF-8 sequence stays whole or is escaped byte by byte: after the cut-short \xe2\x82, the x
// that follows is plain text again. A space is escaped too, as \x20.
TEST(ShownBytes, PrintableTextStaysAndEveryOtherByteIsShownAsHex) {
  const struct {
    std::string bytes;
    std::string shown;
  } cases[] = {
      {"", ""},
      {"TCP!~", "TCP!~"},
      {" \t\x1b[2J\x7f", "\\x20\\x09\\x1B[2J\\x7F"},
      {"\0a"s, "\\x00a"},
      // UTF-8 text as it is, from U+00A0 on: 2, 3 and 4 bytes, and the last code point
      {"\xc2\xa0\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf",
       "\xc2\xa0\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf"},
      // C1 controls, sequences cut short, too long a form, surrogates, past U+10FFFF, lone bytes
      {"\xc2\x9b", "\\xC2\\x9B"},
      {"\xc3", "\\xC3"},
      {"\xe2\x82x", "\\xE2\\x82x"},
      {"\xc0\x80\xe0\x9f\xbf", "\\xC0\\x80\\xE0\\x9F\\xBF"},
      {"\xed\xa0\x80", "\\xED\\xA0\\x80"},
      {"\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
      {"\x80\xff\xfe", "\\x80\\xFF\\xFE"},
      // the first and last sequence of each form, each at the end of the bytes
      {"\xdf\xbf", "\xdf\xbf"},
      {"\xe0\xa0\x80", "\xe0\xa0\x80"},
      {"\xe1\x80\x80", "\xe1\x80\x80"},
      {"\xed\x80\x80", "\xed\x80\x80"},
      {"\xed\x9f\xbf", "\xed\x9f\xbf"},
      {"\xef\xbf\xbf", "\xef\xbf\xbf"},
      {"\xf0\x90\x80\x80", "\xf0\x90\x80\x80"},
      {"\xf1\x80\x80\x80", "\xf1\x80\x80\x80"},
      {"\xf3\xbf\xbf\xbf", "\xf3\xbf\xbf\xbf"},
      {"\xf4\x80\x80\x80", "\xf4\x80\x80\x80"},
      // no sequence begins with these, whatever follows; and sequences cut short at the end
      {"\xf5\x80\x80\x80", "\\xF5\\x80\\x80\\x80"},
      {"\x01\x80\x80", "\\x01\\x80\\x80"},
      {"\xc1\xbf", "\\xC1\\xBF"},
      {"a\xe1\x80", "a\\xE1\\x80"},
      {"a\xf1\x80\x80", "a\\xF1\\x80\\x80"},
  };
  for (const auto& c : cases) EXPECT_EQ(shown_bytes(c.bytes), c.shown) << c.shown;
}

// Rules count from 1 here, and 0 means that none matches. Agreement is by prefix, so 800 passes
// rule 1's 80, and empty fields agree with anything: the record with only Y in its last field
// fails rule 1 on X but matches rule 2.
TEST_F(Expectations, EachRecordIsDecidedByTheFirstRuleThatMatches) {
  const struct {
    record_fields record;
    std::size_t rule;
  } cases[] = {
      {{"A1", "B7", "9", "800", "Q", "X"}, 1},
      {{"A2", "B7", "9", "80", "Q", "X"}, 0},
      {{"C", "1", "2", "3", "4", "5"}, 2},
      {{"D", "D", "D", "", "", ""}, 3},
      // only the first field holds text, or only the last
      {{"C", "", "", "", "", ""}, 2},
      {{"", "", "", "", "", "X"}, 1},
      {{"", "", "", "", "", "Y"}, 2},
      {{"", "", "", "", "", ""}, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(deciding_rule(c.record, rule_fields), c.rule) << c.record[0] << " " << c.record[5];
    // Rules 1, 2 and 3 must give verdict values 2, 3 and 4, and no rule gives 0; value 1 is
    // skipped. Reordering the enumerators of verdict would break this.
    EXPECT_EQ(outcome(c.rule), static_cast<verdict>(c.rule == 0 ? 0 : c.rule + 1));
  }
}

// check_record works out at once what deciding_rule and rule_disagrees give one at a time.
TEST_F(Expectations, ARecordsCheckIsWhatEachRuleMakesOfIt) {
  const record_fields records[] = {
      {"A1", "B7", "9", "800", "Q", "X"}, {"A2", "B7", "9", "80", "Q", "X"},
      {"C", "1", "2", "3", "4", "5"},     {"D", "D", "D", "", "", ""},
      {"", "", "", "", "", "Y"},          {"", "", "", "", "", ""},
  };
  for (const record_fields& record : records) {
    const record_check check = check_record(views_of(record), rule_fields);
    EXPECT_EQ(check.deciding, deciding_rule(record, rule_fields)) << record[0];
    // The disagreeing array is indexed from 0, while check.deciding numbers the rules from 1.
    for (std::size_t r = 0; r < RULE_COUNT; ++r) {
      EXPECT_EQ(check.disagreeing[r], rule_disagrees(r, views_of(record), rule_fields))
          << record[0] << r;
    }
  }
}

// If a rule before the expected one decides, that rule is the reason: for by_2, blocked_by_3 is
// answered with rule 2, although rule 3 differs as well. If the expected rule comes first, as
// blocked_by_1 does, its first differing field is the reason. A plain blocked that fails needs all
// three rules explained.
TEST_F(Expectations, AFailureSaysWhichRuleDecidedInsteadOrWhereTheRuleExpectedDisagrees) {
  const record_fields passing = {"A2", "B7", "9", "80", "Q", "X"};
  const record_fields by_2 = {"C", "1", "2", "3", "4", "5"};
  const record_fields by_3 = {"D", "D", "D", "", "", ""};
  const struct {
    verdict expected;
    // A reference, so the records above must be declared before the cases and outlive them.
    const record_fields& record;
    std::string why;
  } cases[] = {
      {verdict::passes, passing, ""},
      {verdict::blocked_by_2, by_2, ""},
      {verdict::blocked, by_3, ""},
      {verdict::passes, by_2, "rule 2 blocks it and decides"},
      {verdict::blocked_by_3, by_2, "rule 2 blocks it and decides"},
      {verdict::blocked_by_1, by_2, "rule 1: field 1 differs, 1.1<A1> against 1<C>"},
      {verdict::blocked_by_2, by_3, "rule 2: field 1 differs, 2.1<C> against 1<D>"},
      {verdict::blocked_by_2, passing, "rule 2: field 1 differs, 2.1<C> against 1<A2>"},
      {verdict::blocked_by_1, passing, "rule 1: field 1 differs, 1.1<A1> against 1<A2>"},
      {verdict::blocked, passing,
       "no rule blocks it: rule 1: field 1 differs, 1.1<A1> against 1<A2>; rule 2: field 1 "
       "differs, 2.1<C> against 1<A2>; rule 3: field 1 differs, 3.1<D> against 1<A2>"},
  };
  for (const auto& c : cases) {
    // Ties the yes-or-no answer to the explanation: a reason is given exactly when the verdict
    // does not hold.
    EXPECT_EQ(verdict_holds(c.expected, deciding_rule(c.record, rule_fields)), c.why.empty());
    EXPECT_EQ(why(c.expected, c.record), c.why);
  }
}

// Unlike a failure's reason, these words need no expected verdict. The empty record matches all
// three rules, which shows that only the first decides and the later ones block it "too".
TEST_F(Expectations, EachRuleSaysWhatItMakesOfARecord) {
  const struct {
    record_fields record;
    std::array<std::string, RULE_COUNT> words;
  } cases[] = {
      {{"A1", "B7", "9", "80", "Q", "X"},
       {"rule 1 blocks it and decides", "rule 2: field 1 differs, 2.1<C> against 1<A1>",
        "rule 3: field 1 differs, 3.1<D> against 1<A1>"}},
      {{"", "", "", "", "", ""},
       {"rule 1 blocks it and decides", "rule 2 blocks it too", "rule 3 blocks it too"}},
      {{"C", "1", "2", "3", "4", "5"},
       {"rule 1: field 1 differs, 1.1<A1> against 1<C>", "rule 2 blocks it and decides",
        "rule 3: field 1 differs, 3.1<D> against 1<C>"}},
  };
  for (const auto& c : cases) {
    for (std::size_t r = 1; r <= RULE_COUNT; ++r) {
      EXPECT_EQ(rule_words(r, views_of(c.record), check_record(views_of(c.record), rule_fields),
                           shown, rule_fields),
                c.words[r - 1])
          << c.record[0];
    }
  }
}

TEST_F(Expectations, TheLastFieldDecidesToo) {
  // Index 5 is rule 1's field 6. The s suffix keeps the NUL and the Y in the string; without it
  // the literal would end at X.
  rule_fields[5] = "X\0Y"s;  // read as X
  // X is a prefix of XY, so rule 1 matches; if the bytes after the NUL counted, the fields would
  // differ at their second byte.
  const record_fields record = {"A1", "B", "", "80", "", "XY"};
  EXPECT_EQ(deciding_rule(record, rule_fields), 1U);
  // Fields 1 to 5 still agree, which leaves field 6 as the first difference, and the rule's field
  // is shown without its tail.
  const record_fields other = {"A1", "B", "", "80", "", "Y"};
  EXPECT_EQ(why(verdict::blocked_by_1, other), "rule 1: field 6 differs, 1.6<X> against 6<Y>");
}

}  // namespace
