#include "compare.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <numeric>
#include <optional>
#include <string_view>

#include "filter.h"

// Two rule tables side by side are six rules. In each column, a packet field is worth only the
// set of those rules whose compared part (the rule field up to its first "*" or NUL) it agrees
// with: its class. Along the prefixes of one part, the class changes only where the prefix
// stops being one of another part, or becomes as long as a part that it begins with; and a field
// that is no prefix of any part has the class of its longest prefix that is one, followed by a
// byte that follows it in no part. So the shortest field of every class is among those prefixes,
// with or without such a byte, and a search over the columns, keeping the shortest record for
// each set of rules that still match it, finds a shortest record for every pair of verdicts.

namespace {

constexpr std::size_t RULES = 2 * RULE_COUNT;  // the first table's rules, then the second's
using rule_bits = unsigned;                    // bit r: rule r of the six
constexpr rule_bits ALL_RULES = (1U << RULES) - 1;

// A packet field and the rules of the six that it agrees with.
struct field_class {
  // cppcheck-suppress unusedStructMember ; read through the columns of shortest_records
  std::string field;
  rule_bits rules = 0;
};

// The bytes that may follow a prefix that no part goes on with there.
constexpr std::string_view FREE_BYTES =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

// What the six rules compare in column k.
std::array<std::string_view, RULES> parts_of(const rule_table& first, const rule_table& second,
                                             std::size_t k) {
  std::array<std::string_view, RULES> parts;
  for (std::size_t r = 0; r < RULES; ++r) {
    const rule_table& table = r < RULE_COUNT ? first : second;
    parts[r] = compared(table[(r % RULE_COUNT) * FIELDS_PER_RECORD + k]);
  }
  return parts;
}

rule_bits agreeing(const std::array<std::string_view, RULES>& parts, std::string_view field) {
  rule_bits rules = 0;
  for (std::size_t r = 0; r < RULES; ++r) {
    if (field_agrees(parts[r], field)) rules |= 1U << r;
  }
  return rules;
}

// A letter or digit that follows prefix in no part.
char free_byte(const std::array<std::string_view, RULES>& parts, std::string_view prefix) {
  for (const char b : FREE_BYTES) {
    const bool taken = std::any_of(parts.begin(), parts.end(), [&](std::string_view part) {
      return part.size() > prefix.size() && part.substr(0, prefix.size()) == prefix &&
             part[prefix.size()] == b;
    });
    if (!taken) return b;
  }
  return FREE_BYTES.front();  // six parts cannot take them all
}

std::size_t common_length(std::string_view a, std::string_view b) {
  std::size_t n = 0;
  while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
  return n;
}

// The shortest field of each class of column k; the first column's fields hold text.
std::vector<field_class> classes(const std::array<std::string_view, RULES>& parts,
                                 bool needs_text) {
  std::map<rule_bits, std::string> shortest;
  const auto consider = [&](std::string field) {
    if (needs_text && field.empty()) return;
    const rule_bits rules = agreeing(parts, field);
    const auto known = shortest.find(rules);
    if (known == shortest.end()) {
      shortest.emplace(rules, std::move(field));
    } else if (field.size() < known->second.size()) {
      known->second = std::move(field);
    }
  };
  for (const std::string_view part : parts) {
    // Where the class of part's prefixes may change: after their common run with each part,
    // and at each part that they begin with; and the first byte, where the first column's
    // field must hold text.
    std::vector<std::size_t> lengths = {0, std::min<std::size_t>(1, part.size()), part.size()};
    for (const std::string_view other : parts) {
      const std::size_t common = common_length(part, other);
      lengths.push_back(std::min(common + 1, part.size()));
      if (common == other.size()) lengths.push_back(common);
    }
    for (const std::size_t n : lengths) {
      const std::string_view prefix = part.substr(0, n);
      consider(std::string(prefix));
      consider(std::string(prefix) + free_byte(parts, prefix));
    }
  }
  std::vector<field_class> all;
  all.reserve(shortest.size());
  for (auto& [rules, field] : shortest) all.push_back({std::move(field), rules});
  return all;
}

// What a record that the rules of bits match gets from the table of rules from, to from + 3.
verdict verdict_of(rule_bits bits, std::size_t from) {
  for (std::size_t r = 0; r < RULE_COUNT; ++r) {
    if ((bits >> (from + r) & 1) != 0) return outcome(r + 1);
  }
  return verdict::passes;
}

// The shortest record for each set of the six rules that match it, column by column: the fewest
// bytes that reach each set after the columns so far, and for each column, how each set was
// reached: the set before it and the class taken.
std::map<rule_bits, record_fields> shortest_records(const rule_table& first,
                                                    const rule_table& second) {
  struct reached {
    rule_bits before = 0;
    std::size_t taken = 0;
  };
  using by_set = std::array<std::optional<std::size_t>, ALL_RULES + 1>;
  std::array<std::vector<field_class>, FIELDS_PER_RECORD> columns;
  std::array<std::array<reached, ALL_RULES + 1>, FIELDS_PER_RECORD> how{};
  by_set bytes{};
  bytes[ALL_RULES] = 0;
  for (std::size_t k = 0; k < FIELDS_PER_RECORD; ++k) {
    columns[k] = classes(parts_of(first, second, k), k == 0);
    by_set next{};
    for (rule_bits rules = 0; rules <= ALL_RULES; ++rules) {
      if (!bytes[rules]) continue;
      for (std::size_t c = 0; c < columns[k].size(); ++c) {
        const std::size_t more = *bytes[rules] + columns[k][c].field.size();
        const rule_bits after = rules & columns[k][c].rules;
        if (next[after] && *next[after] <= more) continue;
        next[after] = more;
        how[k][after] = {rules, c};
      }
    }
    bytes = next;
  }
  std::map<rule_bits, record_fields> records;
  for (rule_bits rules = 0; rules <= ALL_RULES; ++rules) {
    if (!bytes[rules]) continue;
    record_fields& record = records[rules];
    rule_bits at = rules;
    for (std::size_t k = FIELDS_PER_RECORD; k-- > 0;) {
      record[k] = columns[k][how[k][at].taken].field;
      at = how[k][at].before;
    }
  }
  return records;
}

}  // namespace

std::vector<difference> compare(const rule_table& first, const rule_table& second) {
  std::vector<difference> differences;
  for (const auto& [rules, record] : shortest_records(first, second)) {
    const verdict a = verdict_of(rules, 0);
    const verdict b = verdict_of(rules, RULE_COUNT);
    if (a == b) continue;
    const auto same =
        std::find_if(differences.begin(), differences.end(),
                     [&](const difference& d) { return d.first == a && d.second == b; });
    if (same == differences.end()) {
      differences.push_back({a, b, record});
    } else if (record_length(record) < record_length(same->record)) {
      same->record = record;
    }
  }
  std::sort(differences.begin(), differences.end(), [](const difference& x, const difference& y) {
    return std::make_pair(x.first, x.second) < std::make_pair(y.first, y.second);
  });
  return differences;
}

std::size_t record_length(const record_fields& record) {
  return std::accumulate(record.begin(), record.end(), std::size_t{0},
                         [](std::size_t n, const std::string& field) { return n + field.size(); });
}

relation relation_of(const std::vector<difference>& differences) {
  const auto any = [&](bool first_blocks, bool second_blocks) {
    return std::any_of(differences.begin(), differences.end(), [&](const difference& d) {
      return (d.first != verdict::passes) == first_blocks &&
             (d.second != verdict::passes) == second_blocks;
    });
  };
  const bool first_more = any(true, false);
  const bool second_more = any(false, true);
  if (differences.empty()) return relation::alike;
  if (first_more && second_more) return relation::each_more;
  if (first_more) return relation::first_more;
  if (second_more) return relation::second_more;
  return relation::same_blocked;
}
