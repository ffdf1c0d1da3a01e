// The web page's way in to the packet filter: its worker hands over the two inputs as bytes, as
// the console program reads them from its two files, and takes back the report and, for each
// packet record, what each rule makes of it. Runs in the worker, one instance of it a report.

#define _GNU_SOURCE 1  // fopencookie
#include <emscripten/emscripten.h>

#include <array>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "expect_core.h"
#include "expect_file.h"
#include "expectations.h"
#include "explain.h"
#include "filter.h"
#include "input_file.h"
#include "report.h"
#include "tables.h"

namespace {

// Hands a copy of the report's text to the worker, which keeps it; a failure there ends the
// report.
EM_JS(void, give_report_text, (const char* text, std::size_t size),
      { Module["report_text"](HEAPU8.slice(text, text + size)); });

// Hands over text of the report that is the size bytes of input number input from its byte at
// on, which the worker holds already: a long field's, which is not copied out of the core's
// memory at all, however many times the report shows it.
EM_JS(void, give_report_input, (std::size_t input, std::size_t at, std::size_t size),
      { Module["report_input"](input, at, size); });

// Hands over a warning of the configuration, in words: of its count of tokens, or of a rule that
// never decides.
EM_JS(void, give_warning, (const char* words, std::size_t size),
      { Module["warning"](UTF8ToString(words, size)); });

// Hands over the verdicts' words, each followed by a line feed.
EM_JS(void, give_verdict_words, (const char* words, std::size_t size),
      { Module["verdict_words"](UTF8ToString(words, size).split("\n").slice(0, -1)); });

// Hands over what the rules make of a packet record: the rule that decides it (NONE: none), the
// verdict it gets (in VERDICT_WORDS' order), for each of the rule_count rules the first field
// that disagrees with the record's (NONE: none), and lines of words, each followed by a line
// feed.
EM_JS(void, give_record,
      (std::size_t rule, std::size_t outcome, const std::size_t* disagreeing,
       std::size_t rule_count, const char* words, std::size_t size),
      {
        Module["record"](rule, outcome,
                         Array.from(new Uint32Array(HEAPU8.buffer, disagreeing, rule_count)),
                         UTF8ToString(words, size).split("\n").slice(0, -1));
      });

// Hands over what the rules make of the record: its words are what each rule makes of it
// (rule_words), then for each verdict why an expectation of it fails, empty where it holds.
void describe_record(const field_views& record) {
  const record_check check = check_record(record, rule_fields);
  std::string words;
  for (std::size_t r = 1; r <= RULE_COUNT; ++r) {
    words += rule_words(r, record, check, placed_field, rule_fields) + "\n";
  }
  for (std::size_t v = 0; v < VERDICT_WORDS.size(); ++v) {
    words += why_it_fails(static_cast<verdict>(v), record, check) + "\n";
  }
  give_record(check.deciding, static_cast<std::size_t>(outcome(check.deciding)),
              check.disagreeing.data(), RULE_COUNT, words.data(), words.size());
}

// Where the text of each field of a table starts in its input (the input's number), as the
// loader read it.
template <std::size_t N>
struct field_starts {
  std::size_t input = 0;
  std::array<std::size_t, N> at{};
  std::size_t read = 0;  // how many fields' starts are known

  // Keeps, through input's on_text, where the text of each field that it fills starts.
  void follow(token_input& input) {
    input.on_text([this](std::size_t text_at) {
      if (read < N) at[read++] = text_at;
    });
  }
};

// Where the fields of both tables start in the worker's inputs.
struct table_starts {
  field_starts<RULE_FIELD_COUNT> rules;
  field_starts<PACKET_FIELD_COUNT> packets;
};

// Where the size bytes at text stand in an input, as {input, at}, where they lie in a field of
// table whose start is known: the report writes a long field straight from the field's memory.
template <std::size_t N>
std::optional<std::pair<std::size_t, std::size_t>> input_place(
    const std::array<std::string, N>& table, const field_starts<N>& starts, const char* text,
    std::size_t size) {
  const std::less<const char*> before;
  for (std::size_t k = 0; k < starts.read; ++k) {
    const std::string& field = table[k];
    if (!before(text, field.data()) && !before(field.data() + field.size(), text + size)) {
      return std::pair{starts.input, starts.at[k] + static_cast<std::size_t>(text - field.data())};
    }
  }
  return std::nullopt;
}

// Writes as long as the text gathered for the report are handed over from the inputs where
// they lie in a field.
constexpr std::size_t LONG_WRITE = 64 * 1024;

ssize_t write_report(void* cookie, const char* text, std::size_t size) {
  const auto& starts = *static_cast<const table_starts*>(cookie);
  std::optional<std::pair<std::size_t, std::size_t>> place;
  if (size >= LONG_WRITE) place = input_place(packet_fields, starts.packets, text, size);
  if (size >= LONG_WRITE && !place) place = input_place(rule_fields, starts.rules, text, size);
  if (place) {
    give_report_input(place->first, place->second, size);
  } else {
    give_report_text(text, size);
  }
  return static_cast<ssize_t>(size);
}

}  // namespace

extern "C" {

// Fills both tables from the inputs, the configuration (input number config) of config_size
// bytes and the packet input (number packets) of packet_size, and writes the whole report, as
// the console program prints it, through the report_text hook; then each warning of the
// configuration through the warning hook: that it does not hold 18 tokens, and of each rule
// that never decides.
EMSCRIPTEN_KEEPALIVE void make_report(std::size_t config, std::size_t config_size,
                                      std::size_t packets, std::size_t packet_size) {
  const input_file config_file(config, config_size);
  const input_file packet_file(packets, packet_size);
  token_input config_input(config_file.get());
  token_input packet_input(packet_file.get());
  table_starts starts;
  starts.rules.input = config;
  starts.packets.input = packets;
  starts.rules.follow(config_input);
  starts.packets.follow(packet_input);
  std::FILE* out = fopencookie(&starts, "w", {nullptr, write_report, nullptr, nullptr});
  if (out == nullptr) return;
  print_report(out, config_input, [&]() -> token_input& { return packet_input; });
  static_cast<void>(std::fclose(out));
  const input_file counted(config, config_size);
  std::vector<std::string> warnings = rule_warnings(rule_fields);
  const std::string note = token_count_words("the configuration", count_tokens(counted.get()));
  if (!note.empty()) warnings.insert(warnings.begin(), note);
  for (const std::string& warning : warnings) give_warning(warning.data(), warning.size());
}

// Hands over, through the verdict_words hook, the verdicts' words, and through the record hook,
// for each packet record that the listing looks at, what the rules make of it.
EMSCRIPTEN_KEEPALIVE void describe_records() {
  std::string words;
  for (const std::string_view word : VERDICT_WORDS) words.append(word).append("\n");
  give_verdict_words(words.data(), words.size());
  const std::size_t records = listed_record_count();
  for (std::size_t record = 0; record < records; ++record) {
    describe_record(record_views(record * FIELDS_PER_RECORD));
  }
}

// How many of the rule table's fields there are up to the last that holds text.
EMSCRIPTEN_KEEPALIVE std::size_t rule_fields_given() {
  return fields_given(rule_fields);
}

}  // extern "C"
