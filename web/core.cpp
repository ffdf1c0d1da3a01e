// The web page's way in to the packet filter: its worker hands over the two inputs as bytes, as
// the console program reads them from its two files, and takes back the report and, for each
// packet record, the rule that blocks it. Runs in the worker, one instance of it a report.

#define _GNU_SOURCE 1  // fopencookie
#include <emscripten/emscripten.h>

#include <array>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "filter.h"
#include "report.h"
#include "tables.h"

namespace {

// Fills the table from the size bytes at bytes, as the console program reads a file; no bytes
// read as an empty file.
template <std::size_t N>
void load_table(std::array<std::string, N>& table, char* bytes, std::size_t size) {
  std::FILE* file = size == 0 ? nullptr : fmemopen(bytes, size, "r");
  token_input input(file);
  load_fields(input, table, N);
  if (file != nullptr) static_cast<void>(std::fclose(file));
}

// Hands the report's text to the worker, which keeps it; a failure there ends the report.
EM_JS(void, give_report_text, (const char* text, std::size_t size),
      { Module["report_text"](HEAPU8.slice(text, text + size)); });

// The text of field pos of the rule table (rules set) or the packet table; empty past its end.
std::string_view shown_field(bool rules, std::size_t pos) {
  if (rules) return pos < RULE_FIELD_COUNT ? field_text(rule_fields[pos]) : "";
  return pos < PACKET_FIELD_COUNT ? field_text(packet_fields[pos]) : "";
}

ssize_t write_report(void*, const char* text, std::size_t size) {
  give_report_text(text, size);
  return static_cast<ssize_t>(size);
}

}  // namespace

extern "C" {

// Fills the rule table from the configuration's size bytes at bytes.
EMSCRIPTEN_KEEPALIVE void load_rules(char* bytes, std::size_t size) {
  load_table(rule_fields, bytes, size);
}

// Fills the packet table from the packet input's size bytes at bytes.
EMSCRIPTEN_KEEPALIVE void load_packets(char* bytes, std::size_t size) {
  load_table(packet_fields, bytes, size);
}

// Writes the whole report, as the console program prints it, through Module.report_text.
EMSCRIPTEN_KEEPALIVE void write_whole_report() {
  std::FILE* out = fopencookie(nullptr, "w", {nullptr, write_report, nullptr, nullptr});
  if (out == nullptr) return;
  static std::array<char, 1 << 16> buffer;
  static_cast<void>(std::setvbuf(out, buffer.data(), _IOFBF, buffer.size()));
  print_config_section(out);
  print_input_section(out);
  print_blocked_section(out);
  static_cast<void>(std::fclose(out));
}

// How many packet records the report's blocked listing looks at.
EMSCRIPTEN_KEEPALIVE std::size_t record_count() {
  return listed_record_count();
}

// The number (1 to 3) of the first rule that blocks the record, or 0 when none does.
EMSCRIPTEN_KEEPALIVE std::size_t record_rule(std::size_t record) {
  const std::size_t r = blocking_rule(record * FIELDS_PER_RECORD);
  return r < RULE_COUNT ? r + 1 : 0;
}

// Where the text of a field starts in the core's memory, and its length (see shown_field).
EMSCRIPTEN_KEEPALIVE const char* field_data(bool rules, std::size_t pos) {
  return shown_field(rules, pos).data();
}

EMSCRIPTEN_KEEPALIVE std::size_t field_size(bool rules, std::size_t pos) {
  return shown_field(rules, pos).size();
}

}  // extern "C"
