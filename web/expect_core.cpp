// The web page's way in to its expectations: its worker hands over an expectations file's bytes,
// and takes back each expectation with what the rule table makes of its record. Runs in the
// worker, after the rule table is loaded (make_report or load_rules).

#include "expect_core.h"

#include <emscripten/emscripten.h>

#include <array>
#include <cstddef>
#include <functional>

#include "bytes_file.h"
#include "expect_file.h"
#include "expectations.h"
#include "tables.h"

namespace {

// Hands one expectation to the worker: its verdict (as in VERDICT_WORDS), its line, its six
// fields (where each starts and its length, in that order), the rule that decides it (0: none),
// and for each rule the first field that disagrees with the record's (0: none).
EM_JS(void, give_expectation,
      (std::size_t expected, std::size_t line, const std::size_t* fields, std::size_t rule,
       const std::size_t* disagreeing),
      {
        const words = new Uint32Array(HEAPU8.buffer, fields, 12);
        const texts = [];
        for (let k = 0; k < 6; k++) {
          texts.push(HEAPU8.slice(words[2 * k], words[2 * k] + words[2 * k + 1]));
        }
        Module["expectation"](expected, line, texts, rule,
                              Array.from(new Uint32Array(HEAPU8.buffer, disagreeing, 3)));
      });

// Hands over what ended the reading of the file: "line N: why".
EM_JS(void, give_expect_error, (const char* why, std::size_t size),
      { Module["expect_error"](UTF8ToString(why, size)); });

}  // namespace

bool read_expectations(char* bytes, std::size_t size,
                       const std::function<void(const expectation&)>& each) {
  const file_ptr file = open_bytes(bytes, size);
  expectation_reader reader(file.get());
  expectation e;
  while (reader.next(e)) each(e);
  if (reader.error().empty()) return true;
  give_expect_error(reader.error().data(), reader.error().size());
  return false;
}

extern "C" {

// Fills the rule table from a configuration's bytes, as the console program does: its first 18
// tokens.
EMSCRIPTEN_KEEPALIVE void load_rules(char* config, std::size_t config_size) {
  const file_ptr file = open_bytes(config, config_size);
  token_input input(file.get());
  load_fields(input, rule_fields, RULE_FIELD_COUNT);
}

// Hands over each expectation of an expectations file's bytes through Module.expectation, with
// what the rule table makes of it, or what makes the file not one through Module.expect_error.
EMSCRIPTEN_KEEPALIVE void check_expectations(char* bytes, std::size_t size) {
  read_expectations(bytes, size, [](const expectation& e) {
    std::array<std::size_t, RULE_COUNT> disagreeing{};
    for (std::size_t r = 0; r < RULE_COUNT; ++r) disagreeing[r] = rule_disagrees(r, e.fields);
    const auto places = field_places(e.fields);
    give_expectation(static_cast<std::size_t>(e.expected), e.line, places.data(),
                     deciding_rule(e.fields), disagreeing.data());
  });
}

}  // extern "C"
