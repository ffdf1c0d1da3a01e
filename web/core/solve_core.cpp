// The web page's way in to the solver: its worker hands over an expectations file's bytes, and
// takes back the configuration with the fewest changes to the rule table that meets them all.
// Runs in a worker of its own, with the factory built for it, after load_rules.

#define _GNU_SOURCE 1  // fopencookie
#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "expect_core.h"
#include "expect_file.h"
#include "expectations.h"
#include "solver.h"
#include "tables.h"
#include "text_output.h"

namespace {

// Hands over a proposal: its status (as proposal::status), its changes, the configuration file's
// bytes, its count fields as tokens (where each starts and its length, in that order), which of
// them change (bit pos for field pos), and why there is none.
EM_JS(void, give_proposal,
      (int result, std::size_t changes, const char* config, std::size_t config_size,
       const std::size_t* fields, std::size_t count, std::size_t changed, const char* why,
       std::size_t why_size),
      {
        const words = new Uint32Array(HEAPU8.buffer, fields, 2 * count);
        const tokens = [];
        for (let pos = 0; pos < count; pos++) {
          tokens.push(HEAPU8.slice(words[2 * pos], words[2 * pos] + words[2 * pos + 1]));
        }
        Module["proposal"](result, changes, HEAPU8.slice(config, config + config_size), tokens,
                           changed, UTF8ToString(why, why_size));
      });

// Writes as long as the proposal's configuration are gathered into a string.
ssize_t gather(void* text, const char* bytes, std::size_t size) {
  static_cast<std::string*>(text)->append(bytes, size);
  return static_cast<ssize_t>(size);
}

}  // namespace

extern "C" {

// Hands over, through the proposal hook, the configuration with the fewest changes to the rule
// table that meets every expectation of the expectations file that is input number input, of
// size bytes; its why names the Nth expectation of the file (from 0) as "{N}".
EMSCRIPTEN_KEEPALIVE void solve_expectations(std::size_t input, std::size_t size) {
  std::vector<expectation> expectations;
  if (!read_expectations(input, size, false,
                         [&](const expectation& e) { expectations.push_back(e); }))
    return;
  // The page names each expectation in its own words: "{N}" stands for the Nth, from 0.
  const proposal p = solve(rule_fields, expectations,
                           [](std::size_t index) { return "{" + std::to_string(index) + "}"; });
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
                RULE_FIELD_COUNT, changed_fields(p.fields), p.why.data(), p.why.size());
}

}  // extern "C"
