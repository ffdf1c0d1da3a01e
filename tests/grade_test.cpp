// Grading a submission against a reference: its outcome, the expectations that hold for it, and
// a shortest record that it decides otherwise.
#include "grade.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "compare.h"
#include "expect_file.h"
#include "expectation_cases.h"
#include "expectations.h"
#include "files.h"
#include "tables.h"

namespace {

rule_table rules_of(const std::string& text) {
  rule_table table;
  const file_ptr file = file_holding(text);
  EXPECT_TRUE(read_configuration(file.get(), table));
  return table;
}

// Checks what grading finds of a submission: its outcome, how many expectations hold for it,
// and the length of a record that it and the reference decide as the grade says (none: 0).
void check_grade(const rule_table& reference, const std::vector<expectation>& expected,
                 const rule_table& submission, outcome_kind kind, std::size_t held,
                 std::size_t record_bytes) {
  const grade got = grade_of(reference, expected, submission);
  EXPECT_EQ(outcome_word(got.kind), outcome_word(kind));
  EXPECT_EQ(got.held, held);
  ASSERT_EQ(got.shortest.has_value(), record_bytes != 0);
  if (!got.shortest) return;
  const difference& d = *got.shortest;
  EXPECT_EQ(record_length(d.record), record_bytes);
  EXPECT_EQ(outcome(deciding_rule(d.record, reference)), d.first);
  EXPECT_EQ(outcome(deciding_rule(d.record, submission)), d.second);
}

TEST(Grade, TheFirstOutcomeThatFitsWithAShortestRecordDecidedOtherwise) {
  const rule_table reference = rules_of("TCP * * * * 22\nUDP * * * * 161\n* * * * * 192.168.\n");
  const std::vector<expectation> expected = {
      expect(verdict::blocked_by_1, "TCP", "22"),
      expect(verdict::blocked, "UDP", "161"),
      expect(verdict::passes, "ICMP", "10.0.0.1"),
  };
  const struct {
    const char* submission;
    outcome_kind kind;
    std::size_t held;
    std::size_t record_bytes;  // of the shortest record decided otherwise, 0 for none
  } cases[] = {
      {"TCP * * * * 22\nUDP * * * * 161\n* * * * * 192.168.*", outcome_kind::alike, 3, 0},
      {"TCP * * * * 22\nUDP * * * * 162\n* * * * * 192.168.", outcome_kind::fails, 2, 4},
      {"", outcome_kind::fails, 2, 1},  // every record blocked by rule 1
      {"TCP * * * * 22\n* * * * * 192.168.\nUDP * * * * 161", outcome_kind::same_blocked, 3, 1},
      {"TCP * * * * 22\nUDP * * * * 161\n* * * * * 192.168.1", outcome_kind::differs, 3, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.submission);
    check_grade(reference, expected, rules_of(c.submission), c.kind, c.held, c.record_bytes);
  }
}

TEST(Grade, EachOutcomeHasAWordAndAWordForItsCount) {
  const struct {
    outcome_kind kind;
    const char* word;
    const char* count_word;
  } cases[] = {
      {outcome_kind::alike, "alike", "alike"},
      {outcome_kind::fails, "fails", "fail"},
      {outcome_kind::same_blocked, "same-blocked", "same-blocked"},
      {outcome_kind::differs, "differs", "differ"},
      {outcome_kind::unreadable, "unreadable", "unreadable"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(outcome_word(c.kind), c.word);
    EXPECT_EQ(outcome_count_word(c.kind), c.count_word);
  }
}

}  // namespace
