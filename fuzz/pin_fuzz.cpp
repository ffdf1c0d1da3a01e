// Reads arbitrary bytes as a configuration file and a packet file, split at the first 0xFF byte,
// and asks whether records of the packet file (at most eight, each field cut to eight bytes),
// expected to get what the rules give them (or, where the packet file begins with an odd byte
// such as a tab, only "blocked"), pin the rules. Whatever it finds is checked against the rules
// themselves: the configuration it shows meets every expectation, changes as many fields as it says
// and decides its record as it says; where only the blocking rule is open, no record passes in one
// and not the other; and the records it adds get the rules' verdicts and, added, pin them.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "compare.h"
#include "expect_file.h"
#include "expectations.h"
#include "memory_input.h"
#include "pin.h"
#include "tables.h"
#include "token_model.h"

namespace {

constexpr std::size_t MOST_RECORDS = 8;
constexpr std::size_t MOST_BYTES = 8;
constexpr std::size_t BOUND = 20000;

bool all_hold(const rule_table& rules, const std::vector<expectation>& expectations) {
  return std::all_of(expectations.begin(), expectations.end(), [&](const expectation& e) {
    return verdict_holds(e.expected, deciding_rule(e.fields, rules));
  });
}

// The expectations of the packet file's records.
std::vector<expectation> expectations_of(std::string_view text, const rule_table& rules) {
  const bool any_rule = !text.empty() && (static_cast<unsigned char>(text[0]) & 1) != 0;
  const auto packets = loaded<MOST_RECORDS * FIELDS_PER_RECORD>(text);
  std::vector<expectation> expectations;
  for (std::size_t p = 0; p < packets.size() && !packets[p].empty(); p += FIELDS_PER_RECORD) {
    expectation e;
    for (std::size_t k = 0; k < FIELDS_PER_RECORD; ++k) {
      e.fields[k] = field_text(packets[p + k]).substr(0, MOST_BYTES);
    }
    e.expected = outcome(deciding_rule(e.fields, rules));
    if (any_rule && e.expected != verdict::passes) e.expected = verdict::blocked;
    expectations.push_back(e);
  }
  return expectations;
}

void check_answer(const rule_table& rules, const std::vector<expectation>& expectations,
                  const pin_answer& answer) {
  check(all_hold(rules, expectations) && all_hold(answer.other, expectations));
  std::size_t changed = 0;
  for (std::size_t pos = 0; pos < RULE_FIELD_COUNT; ++pos) {
    changed += compared(rules[pos]) != compared(answer.other[pos]) ? 1 : 0;
  }
  check(changed == answer.changes);
  const difference& d = answer.example;
  check(outcome(deciding_rule(d.record, rules)) == d.first);
  check(outcome(deciding_rule(d.record, answer.other)) == d.second && d.first != d.second);
  const std::vector<difference> differences = compare(rules, answer.other);
  const bool blocks_otherwise =
      std::any_of(differences.begin(), differences.end(), [](const difference& x) {
        return x.first == verdict::passes || x.second == verdict::passes;
      });
  check(answer.result != pin_answer::status::blocked || !blocks_otherwise);
  if (!answer.pinned_by_more) return;
  std::vector<expectation> more = expectations;
  for (const expectation& e : answer.pinning) {
    check(outcome(deciding_rule(e.fields, rules)) == e.expected);
    more.push_back(e);
  }
  const pin_answer again = pin(rules, more, BOUND);
  check(again.result == pin_answer::status::pinned ||
        again.result == pin_answer::status::too_large);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::size_t end = std::min(text.find('\xff'), text.size());
  const rule_table rules = loaded<RULE_FIELD_COUNT>(text.substr(0, end));
  text.remove_prefix(std::min(end + 1, text.size()));
  const std::vector<expectation> expectations = expectations_of(text, rules);
  const pin_answer answer = pin(rules, expectations, BOUND);
  if (answer.result == pin_answer::status::open || answer.result == pin_answer::status::blocked) {
    check_answer(rules, expectations, answer);
  }
  return 0;
}
