// The rules that can never decide: an empty one, and one that an earlier rule shadows.

#include "explain.h"

#include <string_view>

#include "expectations.h"
#include "tables.h"

namespace {

std::string_view rule_field(std::size_t r, std::size_t k) {
  return rule_fields[r * FIELDS_PER_RECORD + k];
}

}  // namespace

bool rule_empty(std::size_t r) {
  for (std::size_t k = 0; k < FIELDS_PER_RECORD; ++k) {
    if (!field_text(rule_field(r, k)).empty()) return false;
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
bool rule_shadows(std::size_t e, std::size_t r) {
  for (std::size_t k = 0; k < FIELDS_PER_RECORD; ++k) {
    const std::string_view earlier = compared(rule_field(e, k));
    if (compared(rule_field(r, k)).substr(0, earlier.size()) != earlier) return false;
  }
  return true;
}
