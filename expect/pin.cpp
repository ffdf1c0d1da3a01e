// Whether expectations pin the rules: the nearest configuration that meets them and decides some
// record otherwise, found by an exact search, and records that pin the rules.

#include "pin.h"

#include <array>
#include <bitset>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "explain.h"
#include "record_set.h"

// Why the search is exact, and finite.
//
// A rule matches a box of records: in each column, the fields that agree with its part x, which
// are the prefixes and the extensions of x. Call a record's field "deep" in a column when it is
// the rule's part followed by a byte that follows it in no part of the column: a deep field agrees
// with a part p only where p begins x. Three facts follow, each by a record whose fields are deep:
//
//  1. The box of rule S lies within that of rule R exactly when, in each column, R's part begins
//     S's ("S is within R").
//  2. A box within the union of up to three boxes is within one of them: else, in a column where
//     each of them does not begin S's part, a deep field of S escapes them all (one byte can
//     escape three parts at once).
//  3. Hence a rule's records that no earlier rule matches tell the rule (R's records past rule 1
//     are those past rule 1 of S only where R = S, or where both are within rule 1).
//
// So configuration D decides every record as the rules C do exactly when rule 1 is the same in
// both, rule 2 is the same or within rule 1 in both, and rule 3 is the same or within rule 1 or
// rule 2 in both. And D blocks the records that C blocks exactly when each rule of each is within
// some rule of the other. D decides some record otherwise, then, in one of three cases: rule 1
// changed (A); rule 1 kept and rule 2 changed, and not within rule 1 where C's rule 2 is (B);
// rules 1 and 2 kept and rule 3 changed, and within neither where C's rule 3 is within one (C).
// A rule 2 changed but within rule 1 decides no record, so case C keeps C's rule 2. D blocks some
// record otherwise when one rule of D is within no rule of C, or one rule of C within no rule of D.
// Each case is a condition on each rule of D apart, and on its fields with C's parts alone: that
// some field differs from C's, or is not begun by C's part in its column, or does not begin it.
//
// Which values suffice. In column k, the known values are the prefixes of the expectations'
// fields and of C's parts (up to a "*", which no part holds). A value that is known is worth
// itself. One that is not has a longest known prefix p; it then agrees with exactly the fields
// that begin p, begins no part, and is begun by exactly the parts that begin p: so it is worth
// p followed by any byte that follows p in no known value. Every configuration thus has one of
// the same changes, cost and case whose values are known or one byte past one, and the search is
// over those. Two changed fields of one column may share bytes that no known value has, and tell
// apart records that no such pair of values does; but no condition above reads one rule of D
// against another, so that changes nothing here: the record that tells D and C apart is then
// found by compare, over every record there can be.
//
// The search. Records to pass are forbidden to every rule; one to be blocked by rule N is required
// of it and forbidden to the rules before it; those to be blocked by any rule are shared out among
// the rules by branch and bound, as the solver does. Given each rule's required and forbidden
// records, each rule is chosen on its own: for each field a value that agrees with every required
// record, the least in what it agrees with for what it costs and meets, and of those choices the
// cheapest that matches no forbidden record and meets the rule's conditions.

namespace {

// The bytes that may end a value one byte past a known one, in the order they are tried: letters
// and digits first, so that the configuration reads well; never white space, NUL or "*".
const std::string& ending_bytes() {
  static const std::string bytes = [] {
    std::string b = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (int c = 1; c < 256; ++c) {
      const auto byte = static_cast<char>(c);
      if (!is_white(byte) && byte != '*' && b.find(byte) == std::string::npos) b += byte;
    }
    return b;
  }();
  return bytes;
}

// The most known values, all columns together, and the most values that records' fields begin,
// past which the search is too large.
constexpr std::size_t MOST_VALUES = 200000;
constexpr std::size_t MOST_WORK = 50000000;
// How many values that records' fields begin count as one step of the search's bound, so that
// the bound holds the work of gathering them too.
constexpr std::size_t WORK_PER_STEP = 100;
// The most records that pin adds to pin the rules, past which it says the search is too large.
constexpr std::size_t MOST_PINNING = 5000;

// What a rule of D must meet, each by one field at least: bit 0, a field that is not C's own;
// bit 1 + i, a field that C's rule i does not begin; bit 4 + i, one that does not begin C's rule i.
using conditions = unsigned;
constexpr conditions DIFFERS = 1;
constexpr conditions not_within(std::size_t i) {
  return 2U << i;
}
constexpr conditions not_containing(std::size_t i) {
  return 16U << i;
}

// What a rule of D may be: C's own, or any that meets must.
struct rule_need {
  bool kept = false;
  conditions must = 0;
};
using needs = std::array<rule_need, RULE_COUNT>;

// A value that a field of column k may take: a known value, or one followed by a byte that follows
// it in no known value; the records it agrees with; and how it stands to each rule i of C: whether
// it is C's part, whether C's part begins it, and whether it begins C's part.
struct column_value {
  std::string_view known;
  char then = 0;  // the byte past known, or 0 for none
  record_set agrees;
  std::array<bool, RULE_COUNT> same{};
  std::array<bool, RULE_COUNT> within{};
  std::array<bool, RULE_COUNT> contains{};

  std::string text() const { return then == 0 ? std::string(known) : std::string(known) + then; }
  // The conditions that this value meets as field of rule j.
  conditions meets(std::size_t j) const {
    conditions met = same[j] ? 0 : DIFFERS;
    for (std::size_t i = 0; i < RULE_COUNT; ++i) {
      if (!within[i]) met |= not_within(i);
      if (!contains[i]) met |= not_containing(i);
    }
    return met;
  }
};

bool begins(std::string_view prefix, std::string_view text) {
  return text.substr(0, prefix.size()) == prefix;
}

// Value v of a column whose parts of C are parts, followed by then (0 for none), agreeing with
// none of count records yet.
column_value value_of(std::string_view v, char then,
                      const std::array<std::string_view, RULE_COUNT>& parts, std::size_t count) {
  column_value value{v, then, record_set(count)};
  for (std::size_t i = 0; i < RULE_COUNT; ++i) {
    value.same[i] = then == 0 && v == parts[i];
    value.within[i] = begins(parts[i], v);
    value.contains[i] = then == 0 && begins(v, parts[i]);
  }
  return value;
}

// The known values of a column, in order, and the bytes that follow each in some known value.
struct known_values {
  std::vector<std::string_view> order;
  std::map<std::string_view, std::bitset<256>> followed;
};

// The known values of column k, parts being C's there: every prefix of a part and of a record's
// field up to a "*"; none where there would be more than values_left, or one is longer than
// PIN_MOST_BYTES.
std::optional<known_values> known_of(std::size_t k,
                                     const std::array<std::string_view, RULE_COUNT>& parts,
                                     const merged_records& m, std::size_t& values_left) {
  std::vector<std::string_view> sources(parts.begin(), parts.end());
  for (const record_fields* record : m.records) {
    const std::string_view field = (*record)[k];
    sources.push_back(field.substr(0, field.find('*')));
  }
  if (std::any_of(sources.begin(), sources.end(),
                  [](std::string_view source) { return source.size() > PIN_MOST_BYTES; })) {
    return std::nullopt;
  }
  std::set<std::string_view> known;
  known_values found;
  for (const std::string_view source : sources) {
    for (std::size_t n = 0; n <= source.size(); ++n) {
      if (!known.insert(source.substr(0, n)).second) continue;
      if (values_left-- == 0) return std::nullopt;
      if (n > 0) {
        found.followed[source.substr(0, n - 1)].set(static_cast<unsigned char>(source[n - 1]));
      }
    }
  }
  found.order.assign(known.begin(), known.end());
  return found;
}

// The values of column k, or none where there would be more than the budgets left allow.
std::optional<std::vector<column_value>> column_values(std::size_t k, const rule_table& rules,
                                                       const merged_records& m,
                                                       std::size_t& values_left,
                                                       std::size_t& work_left) {
  std::array<std::string_view, RULE_COUNT> parts;
  for (std::size_t i = 0; i < RULE_COUNT; ++i)
    parts[i] = compared(rules[i * FIELDS_PER_RECORD + k]);
  std::optional<known_values> known = known_of(k, parts, m, values_left);
  if (!known) return std::nullopt;
  const std::vector<std::string_view>& order = known->order;
  // Each known value, and the one a byte past it where a byte is free, in the order of the known.
  std::vector<column_value> values;
  std::vector<std::size_t> node_at;
  std::vector<std::size_t> past_at;
  const std::string& bytes = ending_bytes();
  for (const std::string_view v : order) {
    node_at.push_back(values.size());
    values.push_back(value_of(v, 0, parts, m.records.size()));
    const std::bitset<256>& taken = known->followed[v];
    const auto free = std::find_if(bytes.begin(), bytes.end(),
                                   [&](char b) { return !taken[static_cast<unsigned char>(b)]; });
    past_at.push_back(free == bytes.end() ? SIZE_MAX : values.size());
    if (free != bytes.end()) values.push_back(value_of(v, *free, parts, m.records.size()));
  }
  // A record's field agrees with the known values that begin it and those that it begins, and
  // with the values past those that it begins: each found where it stands in the order.
  const auto at = [&](std::string_view v) {
    return static_cast<std::size_t>(std::lower_bound(order.begin(), order.end(), v) -
                                    order.begin());
  };
  for (std::size_t j = 0; j < m.records.size(); ++j) {
    const std::string_view field = (*m.records[j])[k];
    const std::string_view cut = field.substr(0, field.find('*'));
    for (std::size_t n = 0; n < cut.size(); ++n)
      values[node_at[at(cut.substr(0, n))]].agrees.add(j);
    if (cut.size() < field.size()) {
      values[node_at[at(cut)]].agrees.add(j);
      continue;
    }
    for (std::size_t i = at(field); i < order.size() && begins(field, order[i]); ++i) {
      if (work_left == 0) return std::nullopt;
      --work_left;
      values[node_at[i]].agrees.add(j);
      if (past_at[i] != SIZE_MAX) values[past_at[i]].agrees.add(j);
    }
  }
  return values;
}

// A rule of D as the search picks it: each field's value, by its number in the column; what it
// costs; the records it matches.
struct rule_pick {
  bool possible = false;
  std::size_t cost = 0;
  std::array<std::size_t, FIELDS_PER_RECORD> values{};
  record_set matches;
};

constexpr std::size_t NO_COST = SIZE_MAX;

// A configuration that the search found: each field's value, and how many of them changed.
struct found_configuration {
  rule_table parts;
  std::size_t changes = 0;
  // For a field whose value is a known one followed by a byte that follows it in none: the known
  // one's length.
  std::array<std::optional<std::size_t>, RULE_FIELD_COUNT> fresh;
};

class pin_search {
 public:
  // A search over D for rules, which stay the caller's, and the merged records, steps_left shared
  // by every search of one question, which gathering the values spends too.
  pin_search(const rule_table& rules, const merged_records& m, std::size_t& steps_left);

  // Whether the values or the steps ran out: no answer of this search is then proven.
  bool too_large() const { return too_large_; }

  // The configuration with the fewest changes, fewer than limit, that meets the expectations and
  // whose rules meet what each must; none where there is none.
  std::optional<found_configuration> fewest(const needs& wanted, std::size_t limit);

 private:
  // One field's choice for a rule: its value, what it costs, and the conditions it meets.
  struct field_option {
    std::size_t value;
    std::size_t cost;
    conditions meets;
    record_set forbidden;  // the records forbidden to the rule that it agrees with
  };
  using rule_options = std::array<std::vector<field_option>, FIELDS_PER_RECORD>;

  rule_options options_for(std::size_t j, const record_set& required, const rule_need& need) const;
  // The cheapest choice of some fields of a rule, and its values by their number in each column.
  struct completion {
    std::size_t cost = NO_COST;
    std::array<std::size_t, FIELDS_PER_RECORD> values{};
  };
  using completions = std::map<std::string, completion>;
  completion complete(const rule_options& options, conditions must, std::size_t k,
                      const record_set& left, conditions met, completions& known);
  const rule_pick& pick_rule(std::size_t j, const record_set& required, const rule_need& need);
  void note_own(std::size_t k, std::size_t v);
  void share_out(std::size_t j);
  // Which of the records to be blocked by any rule a rule's required records hold, a bit each:
  // the rest of them are the same in every search of rule.
  std::string shared_key(const record_set& required) const;
  void step(std::array<record_set, RULE_COUNT>& required);

  const merged_records& m_;
  std::size_t& steps_left_;
  bool too_large_ = false;
  std::array<std::vector<column_value>, FIELDS_PER_RECORD> columns_;
  std::array<std::size_t, RULE_FIELD_COUNT> own_{};  // C's own value of each field
  std::array<record_set, RULE_COUNT> required_;
  std::array<record_set, RULE_COUNT> forbidden_;
  record_set any_rule_;
  std::vector<std::size_t> shared_;  // the records of any_rule_
  std::array<std::map<std::string, rule_pick>, RULE_COUNT> known_;
  std::unordered_set<std::string> seen_;
  needs wanted_{};
  std::size_t best_cost_ = NO_COST;
  std::array<rule_pick, RULE_COUNT> best_;
};

pin_search::pin_search(const rule_table& rules, const merged_records& m, std::size_t& steps_left)
    : m_(m), steps_left_(steps_left), any_rule_(m.records.size()) {
  std::size_t values_left = MOST_VALUES;
  const std::size_t work = std::min(MOST_WORK, steps_left_ * WORK_PER_STEP);
  std::size_t work_left = work;
  for (std::size_t k = 0; k < FIELDS_PER_RECORD && !too_large_; ++k) {
    std::optional<std::vector<column_value>> values =
        column_values(k, rules, m, values_left, work_left);
    if (!values) {
      too_large_ = true;
      break;
    }
    columns_[k] = std::move(*values);
    for (std::size_t v = 0; v < columns_[k].size(); ++v) note_own(k, v);
  }
  const std::size_t spent = (work - work_left + MOST_VALUES - values_left) / WORK_PER_STEP;
  steps_left_ -= std::min(steps_left_, spent);
  for (std::size_t r = 0; r < RULE_COUNT; ++r) {
    required_[r] = forbidden_[r] = record_set(m.records.size());
  }
  for (std::size_t j = 0; j < m.records.size(); ++j) share_out(j);
}

// Value v of column k, where it is the part of a rule of C, is that field's own.
void pin_search::note_own(std::size_t k, std::size_t v) {
  for (std::size_t i = 0; i < RULE_COUNT; ++i) {
    if (columns_[k][v].same[i]) own_[i * FIELDS_PER_RECORD + k] = v;
  }
}

// Record j to pass is forbidden to every rule; one to be blocked by rule N is required of it and
// forbidden to the rules before it; one to be blocked by any rule is shared out by the search.
void pin_search::share_out(std::size_t j) {
  const outcomes expected = m_.expected[j];
  if (expected == ANY_RULE) {
    any_rule_.add(j);
    shared_.push_back(j);
    return;
  }
  std::size_t rule = 0;
  while ((expected >> rule & 1) == 0) ++rule;
  for (std::size_t r = 0; r < RULE_COUNT; ++r) {
    if (rule == 0 || r + 1 < rule) forbidden_[r].add(j);
    if (r + 1 == rule) required_[r].add(j);
  }
}

// Each field's choices for rule j with its required records: values that agree with every one of
// them, but none that another beats, agreeing with no more of the records forbidden to the rule,
// costing no more and meeting no fewer of need's conditions. A kept rule has its own values only.
pin_search::rule_options pin_search::options_for(std::size_t j, const record_set& required,
                                                 const rule_need& need) const {
  rule_options options;
  for (std::size_t k = 0; k < FIELDS_PER_RECORD; ++k) {
    const std::size_t own = own_[j * FIELDS_PER_RECORD + k];
    std::vector<field_option>& column = options[k];
    for (std::size_t v = 0; v < columns_[k].size(); ++v) {
      const column_value& value = columns_[k][v];
      if ((need.kept && v != own) || !required.within(value.agrees)) continue;
      const field_option option{v, v == own ? 0U : 1U, value.meets(j) & need.must,
                                value.agrees & forbidden_[j]};
      const auto beats = [&](const field_option& a, const field_option& b) {
        return a.cost <= b.cost && (b.meets & ~a.meets) == 0 && a.forbidden.within(b.forbidden);
      };
      if (std::any_of(column.begin(), column.end(),
                      [&](const field_option& o) { return beats(o, option); })) {
        continue;
      }
      column.erase(std::remove_if(column.begin(), column.end(),
                                  [&](const field_option& o) { return beats(option, o); }),
                   column.end());
      column.push_back(option);
    }
    std::stable_sort(column.begin(), column.end(),
                     [](const field_option& a, const field_option& b) { return a.cost < b.cost; });
  }
  return options;
}

// The cheapest choice of the fields from k on, given the forbidden records that fields 0 to k - 1
// all agree with (left) and the conditions they meet (met): none where no choice matches no
// forbidden record and meets must. Worked out once for each such state.
pin_search::completion pin_search::complete(const rule_options& options, conditions must,
                                            std::size_t k, const record_set& left, conditions met,
                                            completions& known) {
  if (too_large_ || steps_left_ == 0) {
    too_large_ = true;
    return {};
  }
  --steps_left_;
  if (k == FIELDS_PER_RECORD) {
    completion done;
    if (left.empty() && (must & ~met) == 0) done.cost = 0;
    return done;
  }
  std::string key(1, static_cast<char>(k));
  key += static_cast<char>(met);
  left.append_to(key);
  const auto found = known.find(key);
  if (found != known.end()) return found->second;
  completion best;
  for (const field_option& option : options[k]) {
    if (best.cost != NO_COST && option.cost >= best.cost) continue;
    const completion rest =
        complete(options, must, k + 1, left & option.forbidden, met | option.meets, known);
    if (rest.cost == NO_COST || (best.cost != NO_COST && option.cost + rest.cost >= best.cost)) {
      continue;
    }
    best = rest;
    best.cost += option.cost;
    best.values[k] = option.value;
  }
  return known.emplace(std::move(key), best).first->second;
}

std::string pin_search::shared_key(const record_set& required) const {
  std::string key((shared_.size() + 7) / 8, '\0');
  for (std::size_t i = 0; i < shared_.size(); ++i) {
    if (required.has(shared_[i])) key[i / 8] = static_cast<char>(key[i / 8] | 1 << (i % 8));
  }
  return key;
}

// The cheapest rule j that matches every required record, no forbidden one, and meets need.
const rule_pick& pin_search::pick_rule(std::size_t j, const record_set& required,
                                       const rule_need& need) {
  const std::string key =
      static_cast<char>(need.must | (need.kept ? 128U : 0U)) + shared_key(required);
  const auto known = known_[j].find(key);
  if (known != known_[j].end()) return known->second;
  completions states;
  const completion best =
      complete(options_for(j, required, need), need.must, 0, forbidden_[j], 0, states);
  rule_pick pick;
  if (best.cost != NO_COST) {
    pick.possible = true;
    pick.cost = best.cost;
    pick.values = best.values;
    pick.matches = record_set(m_.records.size());
    for (std::size_t r = 0; r < m_.records.size(); ++r) pick.matches.add(r);
    for (std::size_t k = 0; k < FIELDS_PER_RECORD; ++k) {
      pick.matches &= columns_[k][pick.values[k]].agrees;
    }
  }
  return known_[j].emplace(key, std::move(pick)).first->second;
}

std::optional<found_configuration> pin_search::fewest(const needs& wanted, std::size_t limit) {
  if (too_large_) return std::nullopt;
  wanted_ = wanted;
  seen_.clear();
  best_cost_ = limit;
  std::array<record_set, RULE_COUNT> required = required_;
  const std::size_t before = best_cost_;
  step(required);
  if (too_large_ || best_cost_ == before) return std::nullopt;
  found_configuration found{{}, best_cost_, {}};
  for (std::size_t j = 0; j < RULE_COUNT; ++j) {
    for (std::size_t k = 0; k < FIELDS_PER_RECORD; ++k) {
      const column_value& value = columns_[k][best_[j].values[k]];
      found.parts[j * FIELDS_PER_RECORD + k] = value.text();
      if (value.then != 0) found.fresh[j * FIELDS_PER_RECORD + k] = value.known.size();
    }
  }
  return found;
}

// One node of the branch and bound: each rule's best for its required set, and, while a record
// expected to be blocked is matched by none, a branch for each rule that takes it in.
void pin_search::step(std::array<record_set, RULE_COUNT>& required) {
  if (too_large_) return;
  if (steps_left_ == 0) {
    too_large_ = true;
    return;
  }
  --steps_left_;
  std::string key;
  for (const record_set& set : required) key += shared_key(set);
  if (!seen_.insert(std::move(key)).second) return;
  std::array<const rule_pick*, RULE_COUNT> picks{};
  std::size_t cost = 0;
  record_set matched(m_.records.size());
  for (std::size_t r = 0; r < RULE_COUNT; ++r) {
    picks[r] = &pick_rule(r, required[r], wanted_[r]);
    if (!picks[r]->possible) return;
    cost += picks[r]->cost;
    matched |= picks[r]->matches;
  }
  if (cost >= best_cost_) return;
  const std::optional<std::size_t> left = any_rule_.first_not_in(matched);
  if (!left) {
    best_cost_ = cost;
    for (std::size_t r = 0; r < RULE_COUNT; ++r) best_[r] = *picks[r];
    return;
  }
  // No rule requires the record yet: each matches all that it requires.
  for (std::size_t r = 0; r < RULE_COUNT; ++r) {
    required[r].add(*left);
    step(required);
    required[r].remove(*left);
  }
}

// The cases of D that decide some record otherwise than rules (A, B and C above).
std::vector<needs> deciding_otherwise(const rule_table& rules) {
  // A rule within an earlier one is one that the earlier shadows.
  const bool dead_2 = rule_shadows(0, 1, rules);
  const bool dead_3 = rule_shadows(0, 2, rules) || rule_shadows(1, 2, rules);
  const rule_need kept{true, 0};
  const rule_need free{false, 0};
  return {
      {rule_need{false, DIFFERS}, free, free},
      {kept, rule_need{false, dead_2 ? not_within(0) : DIFFERS}, free},
      {kept, kept, rule_need{false, dead_3 ? not_within(0) | not_within(1) : DIFFERS}},
  };
}

// The cases of D that block some record otherwise: one rule of D within no rule of the rules,
// or one rule of the rules within no rule of D.
std::vector<needs> blocking_otherwise() {
  std::vector<needs> cases;
  const conditions within_none = not_within(0) | not_within(1) | not_within(2);
  for (std::size_t j = 0; j < RULE_COUNT; ++j) {
    needs one{};
    one[j].must = within_none;
    cases.push_back(one);
  }
  for (std::size_t i = 0; i < RULE_COUNT; ++i) {
    const rule_need holds_not{false, not_containing(i)};
    cases.push_back({holds_not, holds_not, holds_not});
  }
  return cases;
}

// The configuration with the fewest changes, fewer than limit, of any of cases; none where there
// is none or the search is too large, which search then says.
std::optional<found_configuration> nearest(pin_search& search, const std::vector<needs>& cases,
                                           std::size_t limit) {
  std::optional<found_configuration> best;
  for (const needs& wanted : cases) {
    std::optional<found_configuration> found = search.fewest(wanted, best ? best->changes : limit);
    if (found) best = std::move(found);
  }
  return best;
}

// Whether some field of column k of the expectations, or some part of the rules there, goes on
// from start with byte b.
bool followed_by(const std::vector<expectation>& expectations, const rule_table& rules,
                 std::size_t k, std::string_view start, char b) {
  const auto goes_on = [&](std::string_view text) {
    return text.size() > start.size() && begins(start, text) && text[start.size()] == b;
  };
  for (std::size_t r = 0; r < RULE_COUNT; ++r) {
    if (goes_on(compared(rules[r * FIELDS_PER_RECORD + k]))) return true;
  }
  return std::any_of(expectations.begin(), expectations.end(),
                     [&](const expectation& e) { return goes_on(e.fields[k]); });
}

// Where a configuration's value is a known one followed by a fresh byte: the field, and the length
// of the known one.
using fresh_start = std::pair<std::size_t, std::size_t>;

// The records that tell found apart from the rules, one for each pair of verdicts, with the rules'
// verdicts. A value of found that is a known one followed by a fresh byte, where an earlier
// configuration had one there too (in before), is one of many that meet the same expectations
// and would be found one at a time: so where such a record goes on from it, the same record with
// each other fresh byte there is added too.
std::vector<expectation> records_apart(const rule_table& rules, const found_configuration& found,
                                       const std::vector<expectation>& expectations,
                                       std::set<fresh_start>& before) {
  std::vector<expectation> records;
  std::vector<fresh_start> now;
  for (std::size_t pos = 0; pos < RULE_FIELD_COUNT; ++pos) {
    if (found.fresh[pos]) now.emplace_back(pos, *found.fresh[pos]);
  }
  for (const difference& d : compare(rules, found.parts)) {
    records.push_back({d.first, d.record, 0, {}});
    for (const auto& [pos, length] : now) {
      const std::size_t k = pos % FIELDS_PER_RECORD;
      const std::string& value = found.parts[pos];
      if (before.count({pos, length}) == 0 || !begins(value, d.record[k])) continue;
      const std::string_view start = std::string_view(value).substr(0, length);
      for (const char b : ending_bytes()) {
        if (b == value[length] || followed_by(expectations, rules, k, start, b)) continue;
        expectation sibling{verdict::passes, d.record, 0, {}};
        sibling.fields[k][length] = b;
        sibling.expected = outcome(deciding_rule(sibling.fields, rules));
        records.push_back(std::move(sibling));
      }
    }
  }
  before.insert(now.begin(), now.end());
  return records;
}

// One of the shortest records that rules and other decide otherwise; where blocking is wanted,
// one that one of them passes, if there is one.
// None only if the search has gone wrong: every configuration it finds decides some record
// otherwise.
std::optional<difference> example_of(const rule_table& rules, const rule_table& other,
                                     bool blocking) {
  const std::vector<difference> differences = compare(rules, other);
  if (differences.empty()) return std::nullopt;
  const auto better = [&](const difference& a, const difference& b) {
    const bool a_blocks = a.first == verdict::passes || a.second == verdict::passes;
    const bool b_blocks = b.first == verdict::passes || b.second == verdict::passes;
    if (blocking && a_blocks != b_blocks) return a_blocks;
    return record_length(a.record) < record_length(b.record);
  };
  return *std::min_element(differences.begin(), differences.end(), better);
}

// Finds records, with the rules' verdicts, that pin rules when added to grown (the expectations):
// those that tell the nearest configuration of each case apart, from shown on, until none is
// left; both the records that it blocks and the rules do not, and those that the rules block
// and it does not, so that it is pinned from both sides. False where the search grew too large
// first.
bool pin_more(const rule_table& rules, const found_configuration& shown,
              std::vector<expectation>& grown, std::size_t bound,
              std::vector<expectation>& pinning) {
  std::size_t steps_left = bound;
  std::vector<found_configuration> left{shown};
  std::set<record_fields> taken;
  std::set<fresh_start> before;
  while (!left.empty() && pinning.size() < MOST_PINNING) {
    std::vector<expectation> added;
    for (const found_configuration& found : left) {
      for (expectation& e : records_apart(rules, found, grown, before)) {
        if (taken.insert(e.fields).second) added.push_back(std::move(e));
      }
    }
    grown.insert(grown.end(), added.begin(), added.end());
    pinning.insert(pinning.end(), added.begin(), added.end());
    const merged_records more = merge(grown);
    pin_search again(rules, more, steps_left);
    left.clear();
    for (const needs& wanted : deciding_otherwise(rules)) {
      std::optional<found_configuration> found = again.fewest(wanted, NO_COST);
      if (found) left.push_back(std::move(*found));
    }
    if (again.too_large()) return false;
  }
  return left.empty();
}

}  // namespace

pin_answer pin(const rule_table& rules, const std::vector<expectation>& holding,
               std::size_t bound) {
  pin_answer answer;
  std::size_t steps_left = bound;
  std::vector<expectation> grown = holding;
  const merged_records m = merge(grown);
  pin_search search(rules, m, steps_left);
  const std::optional<found_configuration> any =
      nearest(search, deciding_otherwise(rules), NO_COST);
  if (search.too_large()) return answer;
  if (!any) {
    answer.result = pin_answer::status::pinned;
    return answer;
  }
  // As near a configuration that blocks otherwise, if there is one, is the one shown.
  const std::optional<found_configuration> as_near =
      nearest(search, blocking_otherwise(), any->changes + 1);
  const bool open = as_near || nearest(search, blocking_otherwise(), NO_COST);
  const found_configuration& shown = as_near ? *as_near : *any;
  std::optional<difference> example = example_of(rules, shown.parts, open);
  if (search.too_large() || !example) return answer;
  answer.other = shown.parts;
  answer.changes = shown.changes;
  answer.example = *example;

  if (!pin_more(rules, shown, grown, bound, answer.pinning)) {
    answer.pinning.clear();
    answer.pinned_by_more = false;
  }
  answer.result = open ? pin_answer::status::open : pin_answer::status::blocked;
  return answer;
}

std::string_view pin_name(pin_answer::status result) {
  switch (result) {
    case pin_answer::status::pinned:
      return "true";
    case pin_answer::status::blocked:
      return "blocked";
    case pin_answer::status::open:
      return "false";
    case pin_answer::status::too_large:
      break;
  }
  return "unknown";
}

std::string pin_words(const pin_answer& answer, std::string_view where) {
  switch (answer.result) {
    case pin_answer::status::pinned:
      return "the expectations pin the rules: every configuration that meets them decides every "
             "packet alike";
    case pin_answer::status::blocked:
      return "the expectations pin which packets are blocked, not always by which rule";
    case pin_answer::status::open:
      break;
    case pin_answer::status::too_large:
      return "the search is too large to tell whether the expectations pin the rules";
  }
  const std::size_t m = answer.pinning.size();
  const std::string would = answer.pinned_by_more
                                ? "the " + std::to_string(m) +
                                      (m == 1 ? " expectation " : " expectations ") +
                                      std::string(where) + " would"
                                : "the search is too large to find expectations that would";
  return "the expectations do not pin the rules; " + would;
}
