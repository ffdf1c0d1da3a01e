// The web page's way in to its expectations: its worker hands over an expectations file's bytes,
// and takes back each expectation with what the rule table makes of its record. Runs in the
// worker, after the rule table is loaded (make_report or load_rules).

#include "expect_core.h"

#include <emscripten/emscripten.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "expect_file.h"
#include "expectations.h"
#include "filter.h"
#include "input_file.h"
#include "tables.h"

namespace {

// Hands one expectation to the worker: its verdict's word, its line and where that stands in the
// file (its first byte, and the byte after its end), the core's memory and its count fields in
// it (where each starts and its length, in that order), why it fails in words (why_it_fails),
// empty where it holds, and its name as the checker shows it, empty for none.
EM_JS(void, give_expectation,
      (const char* word, std::size_t word_size, std::size_t line, std::size_t start,
       std::size_t end, const std::size_t* fields, std::size_t count, const char* why,
       std::size_t why_size, const char* name, std::size_t name_size),
      {
        Module["expectation"](UTF8ToString(word, word_size), line, start, end, HEAPU8,
                              new Uint32Array(HEAPU8.buffer, fields, 2 * count),
                              UTF8ToString(why, why_size), UTF8ToString(name, name_size));
      });

// Hands over a comment line that packet-filter-check wrote of the rules (checker_comment): its
// line, and where it stands in the file, as an expectation's.
EM_JS(void, give_checker_line, (std::size_t line, std::size_t start, std::size_t end),
      { Module["checker_line"](line, start, end); });

// Hands over the file's task: its comment lines before its first expectation, each followed by
// a line feed (expectation_reader::task); and how many lines were read, all of a file that is
// one.
EM_JS(void, give_expect_task, (const char* task, std::size_t size, std::size_t lines),
      { Module["expect_task"](UTF8ToString(task, size), lines); });

// Hands over what ended the reading of the file: "line N: why".
EM_JS(void, give_expect_error, (const char* why, std::size_t size),
      { Module["expect_error"](UTF8ToString(why, size)); });

}  // namespace

std::size_t changed_fields(const rule_table& fields) {
  std::size_t changed = 0;
  for (std::size_t pos = 0; pos < RULE_FIELD_COUNT; ++pos) {
    if (compared(fields[pos]) != compared(rule_fields[pos])) changed |= std::size_t{1} << pos;
  }
  return changed;
}

std::string placed_field(std::string_view, std::size_t r, std::size_t k) {
  return "{" + std::to_string(r) + "." + std::to_string(k) + "}";
}

std::string why_it_fails(verdict expected, const field_views& record, const record_check& check) {
  const std::optional<failure_reason> reason = failure_of(expected, record, check, rule_fields);
  return reason ? reason_words(*reason, placed_field) : "";
}

bool read_expectations(std::size_t input, std::size_t size, bool layout,
                       const std::function<void(const expectation&)>& each) {
  const input_file file(input, size);
  expectation_reader reader(file.get());
  if (layout) reader.on_checker_line(give_checker_line);
  expectation e;
  while (reader.next(e)) each(e);
  give_expect_task(reader.task().data(), reader.task().size(), reader.lines());
  if (reader.error().empty()) return true;
  give_expect_error(reader.error().data(), reader.error().size());
  return false;
}

extern "C" {

// Fills the rule table from the configuration that is input number input, of size bytes, as
// the console program does: its first 18 tokens.
EMSCRIPTEN_KEEPALIVE void load_rules(std::size_t input, std::size_t size) {
  const input_file file(input, size);
  static_cast<void>(read_configuration(file.get(), rule_fields));
}

// Hands over each expectation of the expectations file that is input number input, of size
// bytes, through the expectation hook, with what the rule table makes of it, and each comment
// line that the checker wrote through checker_line, or what makes the file not one through
// expect_error.
EMSCRIPTEN_KEEPALIVE void check_expectations(std::size_t input, std::size_t size) {
  read_expectations(input, size, true, [](const expectation& e) {
    const field_views record = views_of(e.fields);
    const std::string why = why_it_fails(e.expected, record, check_record(record, rule_fields));
    const std::string_view word = verdict_word(e.expected);
    const auto places = field_places(e.fields);
    const std::string name = name_shown(e);
    give_expectation(word.data(), word.size(), e.line, e.start, e.end, places.data(),
                     FIELDS_PER_RECORD, why.data(), why.size(), name.data(), name.size());
  });
}

}  // extern "C"
