// The blocking filter: a rule field against a packet field, a rule against a record, and the
// listing of the blocked records.

#include "filter.h"

#include <algorithm>

#include "tables.h"
#include "text_output.h"

namespace {

// How many characters field_agrees compares one at a time before it turns to bulk searches.
constexpr std::size_t ONE_BY_ONE = 16;

}  // namespace

bool field_agrees(std::string_view rule_field, std::string_view packet_field) {
  // Only the characters that both fields have can decide, so no search goes further. Most fields
  // are short: their first characters are compared one by one, and only the rest in bulk.
  const std::size_t both = std::min(rule_field.size(), packet_field.size());
  const std::size_t first = std::min(both, ONE_BY_ONE);
  for (std::size_t i = 0; i < first; ++i) {
    const char r = rule_field[i];
    const char c = packet_field[i];
    if (r == '\0' || r == '*' || c == '\0') return true;
    if (r != c) return false;
  }
  if (both == first) return true;
  rule_field = rule_field.substr(first, both - first);
  packet_field = packet_field.substr(first, both - first);
  std::string_view rule = field_text(rule_field);
  rule = rule.substr(0, rule.find('*'));
  const std::string_view packet = field_text(packet_field);
  const std::size_t common = std::min(rule.size(), packet.size());
  return rule.substr(0, common) == packet.substr(0, common);
}

std::size_t disagreeing_field(const field_views& rule, const field_views& record) {
  for (std::size_t k = 0; k < FIELDS_PER_RECORD; ++k) {
    if (!field_agrees(rule[k], record[k])) return k + 1;
  }
  return 0;
}

field_views rule_views(std::size_t r, const std::array<std::string, RULE_FIELD_COUNT>& table) {
  field_views rule;
  for (std::size_t k = 0; k < FIELDS_PER_RECORD; ++k) rule[k] = table[r * FIELDS_PER_RECORD + k];
  return rule;
}

field_views record_views(std::size_t p) {
  field_views record;
  for (std::size_t k = 0; k < FIELDS_PER_RECORD; ++k) record[k] = field_at(packet_fields, p + k);
  return record;
}

field_views views_of(const std::array<std::string, FIELDS_PER_RECORD>& fields) {
  field_views views;
  for (std::size_t k = 0; k < FIELDS_PER_RECORD; ++k) views[k] = fields[k];
  return views;
}

std::size_t disagreeing_field(std::size_t r, std::size_t p) {
  return disagreeing_field(rule_views(r), record_views(p));
}

std::size_t blocking_rule(std::size_t p) {
  std::size_t r = 0;
  while (r < RULE_COUNT && !rule_matches(r, p)) ++r;
  return r;
}

std::size_t listed_record_count() {
  // A field's text is empty when the field is, or begins with a NUL: a long first field is not
  // looked through.
  const auto holds_text = [](std::string_view field) { return !field.empty() && field[0] != '\0'; };
  std::size_t records = 0;
  while (holds_text(field_at(packet_fields, records * FIELDS_PER_RECORD))) ++records;
  return records;
}

void list_blocked_packets(text_output& out) {
  const std::size_t end = listed_record_count() * FIELDS_PER_RECORD;
  for (std::size_t p = 0; p < end; p += FIELDS_PER_RECORD) {
    if (!packet_blocked(p)) continue;
    for (std::size_t k = 0; k < FIELDS_PER_RECORD; ++k) {
      out.write("\t");
      out.write(field_text(field_at(packet_fields, p + k)));
    }
    out.write("\n");
  }
}
