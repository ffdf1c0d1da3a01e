#include "expectations.h"

#include <string>

#include "filter.h"
#include "tables.h"

std::optional<verdict> verdict_named(std::string_view word) {
  for (std::size_t v = 0; v < VERDICT_WORDS.size(); ++v) {
    if (VERDICT_WORDS[v] == word) return static_cast<verdict>(v);
  }
  return std::nullopt;
}

std::string_view verdict_word(verdict v) {
  return VERDICT_WORDS[static_cast<std::size_t>(v)];
}

std::string_view compared(std::string_view rule_field) {
  const std::string_view text = field_text(rule_field);
  return text.substr(0, text.find('*'));
}

std::size_t rule_disagrees(std::size_t r, const record_fields& record, const rule_table& table) {
  for (std::size_t k = 0; k < FIELDS_PER_RECORD; ++k) {
    if (!field_agrees(table[r * FIELDS_PER_RECORD + k], record[k])) return k + 1;
  }
  return 0;
}

std::size_t deciding_rule(const record_fields& record, const rule_table& table) {
  for (std::size_t r = 0; r < RULE_COUNT; ++r) {
    if (rule_disagrees(r, record, table) == 0) return r + 1;
  }
  return 0;
}

verdict outcome(std::size_t rule) {
  return rule == 0 ? verdict::passes : static_cast<verdict>(rule + 1);
}

bool verdict_holds(verdict expected, std::size_t rule) {
  return expected == verdict::blocked ? rule != 0 : outcome(rule) == expected;
}

namespace {

// "rule R: field K differs, X against Y" for rule r (0 to 2), which disagrees with the record.
std::string differs(std::size_t r, const record_fields& record, const field_shower& shown) {
  const std::size_t k = rule_disagrees(r, record) - 1;
  return "rule " + std::to_string(r + 1) + ": field " + std::to_string(k + 1) + " differs, " +
         shown(field_text(rule_fields[r * FIELDS_PER_RECORD + k])) + " against " + shown(record[k]);
}

}  // namespace

std::string why_it_fails(verdict expected, const record_fields& record, std::size_t rule,
                         const field_shower& shown) {
  if (verdict_holds(expected, rule)) return {};
  if (expected == verdict::blocked) {
    std::string why = "no rule blocks it";
    for (std::size_t r = 0; r < RULE_COUNT; ++r)
      why += (r == 0 ? ": " : "; ") + differs(r, record, shown);
    return why;
  }
  if (expected == verdict::passes) return "rule " + std::to_string(rule) + " blocks it and decides";
  const std::size_t wanted = static_cast<std::size_t>(expected) - 1;  // blocked-by-N: N
  if (rule != 0 && rule < wanted) return "rule " + std::to_string(rule) + " blocks it and decides";
  return differs(wanted - 1, record, shown);
}
