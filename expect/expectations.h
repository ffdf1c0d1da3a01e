// Expectations of what a record gets: the verdicts, what the rules make of a record, why an
// expectation fails and its words, and the bytes of a file as a message shows them.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "filter.h"
#include "tables.h"

// What a packet record is expected to get from the rules.
enum class verdict { passes, blocked, blocked_by_1, blocked_by_2, blocked_by_3 };

// The words of the expectations file, and of the page, for each verdict, in the enum's order.
inline constexpr std::array<std::string_view, 5> VERDICT_WORDS = {
    "passes", "blocked", "blocked-by-1", "blocked-by-2", "blocked-by-3"};

// The verdict that word names, or none.
std::optional<verdict> verdict_named(std::string_view word);

std::string_view verdict_word(verdict v);

// What the rules compare of a rule field: its text up to its first "*".
std::string_view compared(std::string_view rule_field);

// The six fields of a packet record, as their text (nothing after a NUL).
using record_fields = std::array<std::string, FIELDS_PER_RECORD>;

// The fields of a rule table, as rule_fields holds them.
using rule_table = std::array<std::string, RULE_FIELD_COUNT>;

// Rules and fields are numbered from 1: NONE is what deciding_rule gives for a record that no
// rule blocks, and rule_disagrees for a rule whose every field agrees with the record's.
inline constexpr std::size_t NONE = 0;

// NONE when all six fields of rule r (0 to 2) of the rule table agree with the record's; else
// the number (1 to 6) of the first that does not.
std::size_t rule_disagrees(std::size_t r, const field_views& record, const rule_table& table);

// The rule (1 to 3) of the rule table that decides the record, or NONE when it passes.
std::size_t deciding_rule(const field_views& record, const rule_table& table);
std::size_t deciding_rule(const record_fields& record, const rule_table& table);

// What the rule table makes of a record: for each rule (1 to 3, at r - 1) the first field that
// disagrees with the record's (NONE where the rule blocks it), and the rule that decides it
// (NONE: none does). Worked out once a record, for the words of what each rule makes of it.
struct record_check {
  std::array<std::size_t, RULE_COUNT> disagreeing{};
  std::size_t deciding = NONE;
};

record_check check_record(const field_views& record, const rule_table& table);

// What the record gets when rule decides it (NONE: none does): passes or blocked-by-N.
verdict outcome(std::size_t rule);

// Whether expected holds for a record that rule (as deciding_rule gives it) decides.
bool verdict_holds(verdict expected, std::size_t rule);

// Where a rule (1 to 3) first disagrees with a record: at field (1 to 6), the rule's text against
// the record's.
struct disagreement {
  std::size_t rule = NONE;
  std::size_t field = NONE;
  std::string_view rule_text;
  std::string_view record_text;
};

// Why a record does not get what is expected of it: the rule (1 to 3) that decides it instead,
// or, with decided_by NONE, where the rule expected (each rule, for "blocked") disagrees with it.
struct failure_reason {
  std::size_t decided_by = NONE;
  std::vector<disagreement> disagreements;
};

// Why the record (its six fields' texts), which the rule table makes check of, does not get
// expected; none when it does.
std::optional<failure_reason> failure_of(verdict expected, const field_views& record,
                                         const record_check& check, const rule_table& table);

// Bytes of a file as a message shows them, so that none can act on a terminal: printable ASCII
// and UTF-8 text (from U+00A0 on) as they are, every other byte as \xHH.
std::string shown_bytes(std::string_view bytes);

// A name's bytes as shown_bytes shows them, but each space kept as a space.
std::string shown_name(std::string_view bytes);

// How many bytes of printable text start at bytes[i]: 1 for printable ASCII but the space, the
// length of a UTF-8 sequence from U+00A0 on, 0 where neither starts.
std::size_t printable_length(std::string_view bytes, std::size_t i);

// How a field is shown in words: field k (1 to 6) of rule r (1 to 3), or of the record where r
// is NONE, whose text is text.
using field_shower =
    std::function<std::string(std::string_view text, std::size_t r, std::size_t k)>;

// A failure's reason in the words of the checker and the page: "rule R blocks it and decides",
// "rule R: field K differs, X against Y", or for "blocked" "no rule blocks it: " and that of each
// rule, "; " between them.
std::string reason_words(const failure_reason& reason, const field_shower& shown);

// What rule r (1 to 3) of the rule table makes of a record, which it makes check of, in the words
// of the page's table: "rule R blocks it and decides" for the rule that decides it, "rule R blocks
// it too" for a later one that would, else where it first disagrees, as reason_words says it.
std::string rule_words(std::size_t r, const field_views& record, const record_check& check,
                       const field_shower& shown, const rule_table& table);
