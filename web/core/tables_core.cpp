// The web page's way in to the packet filter's tables: where the worker finds the text of each
// field of the rule table and of the packet table, as they were loaded. Runs in the worker, in
// every factory of the core.

#include <emscripten/emscripten.h>

#include <cstddef>

#include "tables.h"

extern "C" {

// The fields of a rule and of a record.
EMSCRIPTEN_KEEPALIVE std::size_t fields_per_record() {
  return FIELDS_PER_RECORD;
}

EMSCRIPTEN_KEEPALIVE std::size_t rule_count() {
  return RULE_COUNT;
}

// Where the text of a field of the rule table, or of the packet table, starts in the core's
// memory (where the field does), and its length; a position past the table's end is an empty
// field. The loader keeps a field's text alone, so a long one is not looked through for a NUL.
EMSCRIPTEN_KEEPALIVE const char* rule_field_data(std::size_t pos) {
  return field_at(rule_fields, pos).data();
}

EMSCRIPTEN_KEEPALIVE std::size_t rule_field_size(std::size_t pos) {
  return field_at(rule_fields, pos).size();
}

EMSCRIPTEN_KEEPALIVE const char* packet_field_data(std::size_t pos) {
  return field_at(packet_fields, pos).data();
}

EMSCRIPTEN_KEEPALIVE std::size_t packet_field_size(std::size_t pos) {
  return field_at(packet_fields, pos).size();
}

}  // extern "C"
