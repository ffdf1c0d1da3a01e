// Matching packet records against the three rules, and listing the blocked ones.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "tables.h"
#include "text_output.h"

// True when the packet field agrees with the rule field: after both are cut at their first NUL and
// the rule field at its first "*", one is a prefix of the other. An empty field agrees with any.
bool field_agrees(std::string_view rule_field, std::string_view packet_field);

// The six fields of a rule or of a packet record, as they are held.
using field_views = std::array<std::string_view, FIELDS_PER_RECORD>;

// 0 when each of the rule's six fields agrees with the record's in its place; else the number
// (1 to 6) of the first that does not.
std::size_t disagreeing_field(const field_views& rule, const field_views& record);

// Rule r (0 to 2) of a rule table.
field_views rule_views(std::size_t r,
                       const std::array<std::string, RULE_FIELD_COUNT>& table = rule_fields);

// The packet record starting at position p; positions past the end of the packet table read as
// empty fields.
field_views record_views(std::size_t p);

// Six fields held elsewhere.
field_views views_of(const std::array<std::string, FIELDS_PER_RECORD>& fields);

// 0 when all six fields of rule r (0 to 2) agree with the packet record starting at position p;
// else the number (1 to 6) of the first that does not. Positions past the end of the packet table
// read as empty fields.
std::size_t disagreeing_field(std::size_t r, std::size_t p);

// True when rule r matches the packet record starting at position p: all six fields agree.
inline bool rule_matches(std::size_t r, std::size_t p) {
  return disagreeing_field(r, p) == 0;
}

// The first of the three rules (0 to 2) that matches the packet record starting at position p, or
// RULE_COUNT when none does.
std::size_t blocking_rule(std::size_t p);

// True when at least one of the three rules matches the packet record starting at position p.
inline bool packet_blocked(std::size_t p) {
  return blocking_rule(p) < RULE_COUNT;
}

// How many packet records the blocked listing looks at: those before the first record whose first
// field is empty. None when the packet table is empty.
std::size_t listed_record_count();

// Writes one line, each field led by a tab, for every blocked packet record, in table order,
// stopping at the first record whose first field is empty. Writes nothing when none is blocked.
void list_blocked_packets(text_output& out);
