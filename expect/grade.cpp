// Grades a submission's rules against a reference's and the expectations that it meets.

#include "grade.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

namespace {

// Each outcome's words, in the order of outcome_kind.
struct outcome_words {
  std::string_view word;
  std::string_view count_word;
};
// Both word functions index this by the enum's value with no bounds check, so a new outcome_kind
// needs its row at the same position.
constexpr std::array<outcome_words, 5> WORDS = {{
    {"alike", "alike"},
    {"fails", "fail"},
    {"same-blocked", "same-blocked"},
    {"differs", "differ"},
    {"unreadable", "unreadable"},
}};

}  // namespace

std::string_view outcome_word(outcome_kind kind) {
  return WORDS[static_cast<std::size_t>(kind)].word;
}

std::string_view outcome_count_word(outcome_kind kind) {
  return WORDS[static_cast<std::size_t>(kind)].count_word;
}

grade grade_of(const rule_table& reference, const std::vector<expectation>& expected,
               const rule_table& submission) {
  grade result;
  // Counted before the early return, so an alike submission reports its count too.
  result.held = static_cast<std::size_t>(
      std::count_if(expected.begin(), expected.end(), [&](const expectation& e) {
        return verdict_holds(e.expected, deciding_rule(e.fields, submission));
      }));
  const std::vector<difference> differences = compare(reference, submission);
  // The result keeps its defaults here: kind alike and no shortest record.
  if (differences.empty()) return result;
  // The list is not empty here, so the dereference is valid; among equally short records the first
  // in compare's order is kept.
  result.shortest = *std::min_element(differences.begin(), differences.end(),
                                      [](const difference& a, const difference& b) {
                                        return record_length(a.record) < record_length(b.record);
                                      });
  // Tested before same_blocked, since a submission can block the same records and still fail:
  // blocked-by-1 does not hold where rule 2 decides.
  if (result.held < expected.size()) {
    result.kind = outcome_kind::fails;
  } else if (relation_of(differences) == relation::same_blocked) {
    result.kind = outcome_kind::same_blocked;
  } else {
    result.kind = outcome_kind::differs;
  }
  return result;
}
