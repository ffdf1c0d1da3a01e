// Compares two rule tables over every record there can be: each pair of verdicts that some
// record gets from them, with one of its shortest records, and how the two relate.

#include "compare.h"

#include <algorithm>
#include <array>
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

// How many bytes a and b have in common from their start: a block at a time while they agree.
std::size_t common_length(std::string_view a, std::string_view b) {
  constexpr std::size_t BLOCK = 256;
  const std::size_t most = std::min(a.size(), b.size());
  std::size_t n = 0;
  while (n + BLOCK <= most && a.compare(n, BLOCK, b.substr(n, BLOCK)) == 0) n += BLOCK;
  while (n < most && a[n] == b[n]) ++n;
  return n;
}

// One column's parts, and how long a run each has in common with each, from which the class of
// any prefix of a part follows without reading its bytes again.
class column_parts {
 public:
  explicit column_parts(const std::array<std::string_view, RULES>& parts) : parts_(parts) {
    for (std::size_t c = 0; c < RULES; ++c) {
      for (std::size_t d = 0; d < RULES; ++d) common_[c][d] = common_length(parts[c], parts[d]);
    }
  }

  std::string_view part(std::size_t c) const { return parts_[c]; }
  // Whether part d begins part c.
  bool begins(std::size_t d, std::size_t c) const { return common_[c][d] == parts_[d].size(); }

  // The rules that agree with part c's first n bytes: those whose part goes on from them, and
  // those whose part they begin with.
  rule_bits of_prefix(std::size_t c, std::size_t n) const {
    rule_bits rules = 0;
    for (std::size_t d = 0; d < RULES; ++d) {
      if (n <= common_[c][d] || (begins(d, c) && parts_[d].size() <= n)) rules |= 1U << d;
    }
    return rules;
  }
  // The rules that agree with part c's first n bytes followed by a byte that follows them in no
  // part: those whose part they begin with.
  rule_bits of_prefix_and_free(std::size_t c, std::size_t n) const {
    rule_bits rules = 0;
    for (std::size_t d = 0; d < RULES; ++d) {
      if (begins(d, c) && parts_[d].size() <= n) rules |= 1U << d;
    }
    return rules;
  }
  // A letter or digit that follows part c's first n bytes in no part.
  char free_byte(std::size_t c, std::size_t n) const {
    std::array<bool, 256> taken{};
    for (std::size_t d = 0; d < RULES; ++d) {
      if (common_[c][d] >= n && parts_[d].size() > n) {
        taken[static_cast<unsigned char>(parts_[d][n])] = true;
      }
    }
    return *std::find_if(FREE_BYTES.begin(), FREE_BYTES.end(),
                         [&](char b) { return !taken[static_cast<unsigned char>(b)]; });
  }
  // Where the class of part c's prefixes may change: after their common run with each part, and
  // at each part that begins part c; and its first byte, where the field must hold text.
  std::vector<std::size_t> turns(std::size_t c) const {
    const std::size_t size = parts_[c].size();
    std::vector<std::size_t> lengths = {0, std::min<std::size_t>(1, size), size};
    for (std::size_t d = 0; d < RULES; ++d) {
      lengths.push_back(std::min(common_[c][d] + 1, size));
      if (begins(d, c)) lengths.push_back(parts_[d].size());
    }
    return lengths;
  }

 private:
  std::array<std::string_view, RULES> parts_;
  std::array<std::array<std::size_t, RULES>, RULES> common_{};
};

// The shortest field of each class of a column; the first column's fields hold text. Six parts
// cannot follow a prefix with every letter and digit, so a free byte is always there.
std::vector<field_class> classes(const std::array<std::string_view, RULES>& parts,
                                 bool needs_text) {
  const column_parts column(parts);
  // For each class, its shortest field so far: the part, the length of its prefix, and the
  // free byte that follows it, if one does.
  struct shortest_field {
    // cppcheck-suppress unusedStructMember ; read where the classes' fields are made
    std::size_t part;
    std::size_t length;
    bool free;
    std::size_t size() const { return length + (free ? 1 : 0); }
  };
  std::map<rule_bits, shortest_field> shortest;
  const auto consider = [&](rule_bits rules, shortest_field field) {
    if (needs_text && field.size() == 0) return;
    const auto [known, added] = shortest.emplace(rules, field);
    if (!added && field.size() < known->second.size()) known->second = field;
  };
  for (std::size_t c = 0; c < RULES; ++c) {
    for (const std::size_t n : column.turns(c)) {
      consider(column.of_prefix(c, n), {c, n, false});
      consider(column.of_prefix_and_free(c, n), {c, n, true});
    }
  }
  std::vector<field_class> all;
  all.reserve(shortest.size());
  for (const auto& [rules, field] : shortest) {
    std::string text(column.part(field.part).substr(0, field.length));
    if (field.free) text += column.free_byte(field.part, field.length);
    all.push_back({std::move(text), rules});
  }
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

namespace {

// Each relation, in the order of relation: its name and its words.
struct relation_meaning {
  std::string_view name;
  std::string_view words;
};
constexpr std::array<relation_meaning, 5> RELATIONS = {{
    {"alike", "the configurations decide every packet alike"},
    {"first-more", "the first blocks every packet that the second blocks, and more"},
    {"second-more", "the second blocks every packet that the first blocks, and more"},
    {"same-blocked", "they block the same packets, by other rules"},
    {"each-more", "each blocks packets that the other passes"},
}};

}  // namespace

std::string_view relation_words(relation how) {
  return RELATIONS[static_cast<std::size_t>(how)].words;
}

std::string_view relation_name(relation how) {
  return RELATIONS[static_cast<std::size_t>(how)].name;
}
