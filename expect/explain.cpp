// The rules that can never decide: an empty one, and one that an earlier rule shadows.

#include "explain.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "expectations.h"
#include "tables.h"

namespace {

std::string_view rule_field(const rule_table& table, std::size_t r, std::size_t k) {
  return table[r * FIELDS_PER_RECORD + k];
}

}  // namespace

bool rule_empty(std::size_t r, const rule_table& table) {
  for (std::size_t k = 0; k < FIELDS_PER_RECORD; ++k) {
    if (!field_text(rule_field(table, r, k)).empty()) return false;
  }
  return true;
}

// e shadows r exactly when, field by field, what e compares is a prefix of what r compares. Write
// a and b for the compared parts of the fields of e and r at one place; a field agrees with a
// packet field q when one of the two is a prefix of the other (q cut at its NUL).
// If a is a prefix of b: q agrees with b when q is a prefix of b, and then a and q are both
// prefixes of b, so one is a prefix of the other; or when b is a prefix of q, and then so is a.
// So every packet that r blocks, e blocks.
// If at some place a is not a prefix of b, a packet blocked by r and not by e is: at every other
// place b itself (or "x" where b is empty, so that the record's first field is filled), and at
// that place b followed by a byte that differs from a's at b's length, if a is longer than b,
// or else b. r agrees with each of its fields; e does not with that one, which differs from a
// within both their lengths.
bool rule_shadows(std::size_t e, std::size_t r, const rule_table& table) {
  for (std::size_t k = 0; k < FIELDS_PER_RECORD; ++k) {
    const std::string_view earlier = compared(rule_field(table, e, k));
    if (compared(rule_field(table, r, k)).substr(0, earlier.size()) != earlier) return false;
  }
  return true;
}

std::size_t fields_given(const rule_table& table) {
  std::size_t given = RULE_FIELD_COUNT;
  while (given > 0 && field_text(table[given - 1]).empty()) --given;
  return given;
}

namespace {

// Why rule r (0 to 2), which is empty, is: the configuration gives too few fields for it, or
// each of them holds nothing before a NUL byte.
std::string why_empty(std::size_t r, std::size_t given) {
  const std::size_t first = r * FIELDS_PER_RECORD;
  if (given > first) return "each of its fields holds nothing before a NUL byte";
  std::string why = "the configuration gives only ";
  why.append(std::to_string(given)).append(" of the ").append(std::to_string(RULE_FIELD_COUNT));
  why.append(" rule fields, and rule ").append(std::to_string(r + 1)).append(" would be fields ");
  return why.append(std::to_string(first + 1))
      .append(" to ")
      .append(std::to_string(first + FIELDS_PER_RECORD));
}

// The earlier rule (1 to 3) that first shadows rule r (0 to 2), or NONE.
std::size_t shadowing(std::size_t r, const rule_table& table) {
  for (std::size_t e = 0; e < r; ++e) {
    if (rule_shadows(e, r, table)) return e + 1;
  }
  return NONE;
}

}  // namespace

std::vector<std::string> rule_warnings(const rule_table& table) {
  std::vector<std::string> warnings;
  const std::size_t given = fields_given(table);
  for (std::size_t r = 0; r < RULE_COUNT; ++r) {
    const std::string rule = "rule " + std::to_string(r + 1);
    if (rule_empty(r, table)) {
      warnings.push_back(rule + " is empty, so it blocks every packet: " + why_empty(r, given));
    }
    const std::size_t earlier = shadowing(r, table);
    if (earlier == NONE) continue;
    std::string words = rule;
    words.append(" never decides: rule ").append(std::to_string(earlier));
    words.append(" comes first and blocks every packet that ").append(rule).append(" would block");
    warnings.push_back(std::move(words));
  }
  return warnings;
}
