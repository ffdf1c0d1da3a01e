#include "filter.h"

#include <algorithm>

#include "tables.h"

namespace {

// Field pos of the packet table; positions past its end read as empty.
std::string_view packet_field(std::size_t pos) {
  return pos < PACKET_FIELD_COUNT ? field_text(packet_fields[pos]) : std::string_view();
}

}  // namespace

bool field_agrees(std::string_view rule_field, std::string_view packet_field) {
  // Only the characters that both fields have can decide, so no search goes further.
  const std::size_t both = std::min(rule_field.size(), packet_field.size());
  std::string_view rule = field_text(rule_field.substr(0, both));
  rule = rule.substr(0, rule.find('*'));
  const std::string_view packet = field_text(packet_field.substr(0, both));
  const std::size_t common = std::min(rule.size(), packet.size());
  return rule.substr(0, common) == packet.substr(0, common);
}

bool rule_matches(std::size_t r, std::size_t p) {
  for (std::size_t k = 0; k < FIELDS_PER_RECORD; ++k) {
    if (!field_agrees(rule_fields[r * FIELDS_PER_RECORD + k], packet_field(p + k))) return false;
  }
  return true;
}

bool packet_blocked(std::size_t p) {
  for (std::size_t r = 0; r < RULE_COUNT; ++r) {
    if (rule_matches(r, p)) return true;
  }
  return false;
}

void list_blocked_packets(std::ostream& out) {
  for (std::size_t p = 0; !packet_field(p).empty(); p += FIELDS_PER_RECORD) {
    if (!packet_blocked(p)) continue;
    for (std::size_t k = 0; k < FIELDS_PER_RECORD; ++k) out << '\t' << packet_field(p + k);
    out << '\n';
  }
}
