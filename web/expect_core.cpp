// The web page's way in to its expectations: its worker hands over an expectations file's bytes,
// and takes back each expectation with what the rule table makes of its record, or the
// configuration with the fewest changes that meets them all. Runs in the worker, after the rule
// table is loaded (make_report or load_rules).

#include <emscripten/emscripten.h>

#include <array>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "expect_file.h"
#include "expectations.h"
#include "solver.h"
#include "tables.h"
#include "text_output.h"

namespace {

struct file_closer {
  void operator()(std::FILE* file) const { static_cast<void>(std::fclose(file)); }
};
using file_ptr = std::unique_ptr<std::FILE, file_closer>;

file_ptr open_bytes(char* bytes, std::size_t size) {
  return file_ptr(size == 0 ? nullptr : fmemopen(bytes, size, "r"));
}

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

// Hands over a proposal: its status (as proposal::status), its changes, the configuration file's
// bytes, its 18 fields as tokens (where each starts and its length, in that order), which of them
// change (bit pos for field pos), and why there is none.
EM_JS(void, give_proposal,
      (int result, std::size_t changes, const char* config, std::size_t config_size,
       const std::size_t* fields, std::size_t changed, const char* why, std::size_t why_size),
      {
        const words = new Uint32Array(HEAPU8.buffer, fields, 36);
        const tokens = [];
        for (let pos = 0; pos < 18; pos++) {
          tokens.push(HEAPU8.slice(words[2 * pos], words[2 * pos] + words[2 * pos + 1]));
        }
        Module["proposal"](result, changes, HEAPU8.slice(config, config + config_size), tokens,
                           changed, UTF8ToString(why, why_size));
      });

// Reads every expectation of the bytes, handing each to each in turn; false, once the error is
// handed over, for a file that is not one.
template <typename each_expectation>
bool read_all(char* bytes, std::size_t size, each_expectation each) {
  const file_ptr file = open_bytes(bytes, size);
  expectation_reader reader(file.get());
  expectation e;
  while (reader.next(e)) each(e);
  if (reader.error().empty()) return true;
  give_expect_error(reader.error().data(), reader.error().size());
  return false;
}

// Where each field's text starts, and its length.
template <std::size_t N>
std::array<std::size_t, 2 * N> field_places(const std::array<std::string, N>& fields) {
  std::array<std::size_t, 2 * N> places{};
  for (std::size_t k = 0; k < N; ++k) {
    places[2 * k] = reinterpret_cast<std::size_t>(fields[k].data());
    places[2 * k + 1] = fields[k].size();
  }
  return places;
}

// The fields of the proposal whose value, as the rules read it, is not the rule table's: bit pos
// for field pos.
std::size_t changed_fields(const proposal& p) {
  std::size_t changed = 0;
  for (std::size_t pos = 0; pos < RULE_FIELD_COUNT; ++pos) {
    if (compared(field_text(p.fields[pos])) != compared(field_text(rule_fields[pos]))) {
      changed |= std::size_t{1} << pos;
    }
  }
  return changed;
}

// Writes as long as the proposal's configuration are gathered into a string.
ssize_t gather(void* text, const char* bytes, std::size_t size) {
  static_cast<std::string*>(text)->append(bytes, size);
  return static_cast<ssize_t>(size);
}

}  // namespace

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
  read_all(bytes, size, [](const expectation& e) {
    std::array<std::size_t, RULE_COUNT> disagreeing{};
    for (std::size_t r = 0; r < RULE_COUNT; ++r) disagreeing[r] = rule_disagrees(r, e.fields);
    const auto places = field_places(e.fields);
    give_expectation(static_cast<std::size_t>(e.expected), e.line, places.data(),
                     deciding_rule(e.fields), disagreeing.data());
  });
}

// Hands over, through Module.proposal, the configuration with the fewest changes to the rule
// table that meets every expectation of an expectations file's bytes; its why names the Nth
// expectation of the file (from 0) as "{N}".
EMSCRIPTEN_KEEPALIVE void solve_expectations(char* bytes, std::size_t size) {
  std::vector<expectation> expectations;
  if (!read_all(bytes, size, [&](const expectation& e) { expectations.push_back(e); })) return;
  // The page names each expectation in its own words: "{N}" stands for the Nth, from 0.
  const proposal p =
      solve(expectations, [](std::size_t index) { return "{" + std::to_string(index) + "}"; });
  std::string config;
  if (p.result == proposal::status::fewest || p.result == proposal::status::best_found) {
    std::FILE* out = fopencookie(&config, "w", {nullptr, gather, nullptr, nullptr});
    if (out == nullptr) return;
    {
      text_output text(out);
      write_configuration(text, p);
    }
    static_cast<void>(std::fclose(out));
  }
  const auto places = field_places(p.fields);
  give_proposal(static_cast<int>(p.result), p.changes, config.data(), config.size(), places.data(),
                changed_fields(p), p.why.data(), p.why.size());
}

}  // extern "C"
