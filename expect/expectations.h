#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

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

// 0 when all six fields of rule r (0 to 2) of the rule table agree with the record's; else the
// number (1 to 6) of the first that does not.
std::size_t rule_disagrees(std::size_t r, const record_fields& record,
                           const rule_table& table = rule_fields);

// The rule (1 to 3) of the rule table that decides the record, or 0 when it passes.
std::size_t deciding_rule(const record_fields& record, const rule_table& table = rule_fields);

// What the record gets when rule decides it (0: none does): passes or blocked-by-N.
verdict outcome(std::size_t rule);

// Whether expected holds for a record that rule (0 to 3, as deciding_rule) decides.
bool verdict_holds(verdict expected, std::size_t rule);

// How a field is shown in words.
using field_shower = std::function<std::string(std::string_view field)>;

// Why a record that rule (as deciding_rule) decides does not get expected, in the page's words:
// the rule that decided instead, or where the rule expected (each rule, for "blocked") first
// disagrees, with the rule field against the record's. Empty when it holds.
std::string why_it_fails(verdict expected, const record_fields& record, std::size_t rule,
                         const field_shower& shown);
