// Reads arbitrary bytes as two configuration files and a packet record, split at the first two
// 0xFF bytes, and checks their comparison against the rules themselves: every record given gets
// the two verdicts given with it, which differ, holds text in its first field and writes and reads
// back as an expectation; each pair comes once, in order, and how the two relate follows from
// the pairs. And the record read, where the two give it differing verdicts, gets a pair that is
// given, with a record no longer than it.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "compare.h"
#include "expectations.h"
#include "memory_input.h"
#include "tables.h"
#include "token_model.h"

namespace {

// The next piece of text, up to the next 0xFF byte or its end.
std::string_view next_piece(std::string_view& text) {
  const std::size_t end = std::min(text.find('\xff'), text.size());
  const std::string_view piece = text.substr(0, end);
  text.remove_prefix(std::min(end + 1, text.size()));
  return piece;
}

void check_difference(const rule_table& first, const rule_table& second, const difference& d) {
  check(outcome(deciding_rule(d.record, first)) == d.first);
  check(outcome(deciding_rule(d.record, second)) == d.second);
  check(d.first != d.second && !d.record[0].empty());
  for (const std::string& field : d.record) {
    check(field.find('\0') == std::string::npos);
    check(std::none_of(field.begin(), field.end(), model_white));
  }
}

void check_relation(const std::vector<difference>& differences) {
  bool first_more = false;
  bool second_more = false;
  for (const difference& d : differences) {
    first_more = first_more || (d.first != verdict::passes && d.second == verdict::passes);
    second_more = second_more || (d.first == verdict::passes && d.second != verdict::passes);
  }
  const relation how = relation_of(differences);
  check((how == relation::alike) == differences.empty());
  check((how == relation::each_more) == (first_more && second_more));
  check((how == relation::first_more) == (first_more && !second_more));
  check((how == relation::second_more) == (second_more && !first_more));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const rule_table first = loaded<RULE_FIELD_COUNT>(next_piece(text));
  const rule_table second = loaded<RULE_FIELD_COUNT>(next_piece(text));
  const std::array<std::string, FIELDS_PER_RECORD> read = loaded<FIELDS_PER_RECORD>(text);
  record_fields record;
  std::copy(read.begin(), read.end(), record.begin());

  const std::vector<difference> differences = compare(first, second);
  for (std::size_t i = 0; i < differences.size(); ++i) {
    check_difference(first, second, differences[i]);
    check(i == 0 || std::make_pair(differences[i - 1].first, differences[i - 1].second) <
                        std::make_pair(differences[i].first, differences[i].second));
  }
  check_relation(differences);

  const verdict a = outcome(deciding_rule(record, first));
  const verdict b = outcome(deciding_rule(record, second));
  if (record[0].empty() || a == b) return 0;
  const auto pair = std::find_if(differences.begin(), differences.end(), [&](const difference& d) {
    return d.first == a && d.second == b;
  });
  check(pair != differences.end() && record_length(pair->record) <= record_length(record));
  return 0;
}
