// The solver: the configuration with the fewest changed rule fields that meets every
// expectation, or why none of three rules can.

#include "solver.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "filter.h"
#include "record_set.h"

// The solver's model. Each rule field is worth only the set of records it agrees with. A rule
// matches the records in the intersection of its six fields' sets; the first rule that matches
// decides. So rule r must match every record expected to be blocked by it (its required set),
// must not match a record that is to pass or to be decided by a later rule (its forbidden set),
// and each record expected to be "blocked" must be matched by one rule at least.
//
// Rule fields of one column: a value c agrees with a record's field f when one is a prefix of the
// other. The values that agree with every field of a required set form a set closed under
// prefixes; among them, the one that agrees with the fewest records lies at its far end (see
// least_values). A field that changes takes such a least value: any other would agree with more
// records and forbid nothing more. So a rule with a given required set has at most 2^6 choices
// of which fields to change (solve_rule). The records expected to be "blocked" are then shared
// out among the rules by branch and bound: the first that no rule matches yet is added to each
// rule's required set in turn (search). Every configuration that meets the expectations matches
// that record with some rule, so the search misses none, and its cost never falls as a required
// set grows, which bounds it.

namespace {

// "to pass", "to be blocked", "to be blocked by rule N".
std::string expected_words(outcomes o) {
  if (o == 1) return "to pass";
  if (o == ANY_RULE) return "to be blocked";
  unsigned rule = 1;
  while ((o >> rule & 1) == 0) ++rule;
  return "to be blocked by rule " + std::to_string(rule);
}

// The bytes that a changed field may end with, in the order they are tried: letters and digits
// first, so that the proposal reads well; never white space, NUL or "*".
const std::string& ending_bytes() {
  static const std::string bytes = [] {
    std::string b = "-0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (int c = 1; c < 256; ++c) {
      const bool white = c == ' ' || (c >= '\t' && c <= '\r');
      if (!white && c != '*' && b.find(static_cast<char>(c)) == std::string::npos) {
        b += static_cast<char>(c);
      }
    }
    return b;
  }();
  return bytes;
}

// A value for a rule field, with the records it agrees with.
struct value_choice {
  std::string value;
  record_set agrees;
};

// The best one rule can do for a required set: the fields it changes, at what cost.
struct rule_choice {
  bool possible = false;
  std::size_t cost = 0;
  std::array<std::optional<std::string>, FIELDS_PER_RECORD> values;  // none: kept
  record_set matches;
};

constexpr std::size_t NO_COST = SIZE_MAX;

// The bounds on the searches that look for why there is no configuration, in how many sets of
// required records they look at: each search's, and what they may look at together, times the
// number of records, so that an explanation costs about as much however many records there are.
// Both are many times what the hardest cases of 34 records take.
constexpr std::size_t WHY_BOUND = 2000;
constexpr std::size_t WHY_WORK = 500000;

class solver {
 public:
  // A search from rules, which stay the caller's, for the records to get what is expected.
  solver(const rule_table& rules, std::vector<const record_fields*> records,
         std::vector<outcomes> expected);

  // The search for the configuration with the fewest changes, within bound; stop_at_first ends it
  // at the first configuration found, for a search that only asks whether there is one.
  void search(bool stop_at_first, std::size_t bound);

  bool found() const { return best_cost_ != NO_COST; }
  bool bounded() const { return steps_ > bound_; }
  // The sets of required records that the last search looked at, at most its bound.
  std::size_t steps() const { return std::min(steps_, bound_); }
  std::size_t best_cost() const { return best_cost_; }
  const std::array<rule_choice, RULE_COUNT>& best_choices() const { return best_; }

  // Whether rule r can match every record of required and none of forbidden.
  bool rule_possible(std::size_t r, const record_set& required, const record_set& forbidden) {
    return solve_rule(r, required, forbidden).possible;
  }
  // The records that rule r must match, and those it must not.
  const record_set& required_of(std::size_t r) const { return required_[r]; }
  const record_set& forbidden_of(std::size_t r) const { return forbidden_[r]; }
  // The records expected to be blocked by any rule, which the search shares out among the rules;
  // share_only has it share out only those of them that are in only.
  const record_set& any_rule() const { return any_rule_; }
  void share_only(const record_set& only) { any_rule_ = all_any_rule_ & only; }
  std::size_t size() const { return records_.size(); }
  record_set none() const { return record_set(records_.size()); }

 private:
  const record_set& agreeing(std::size_t k, const std::string& value);
  std::vector<value_choice> extensions(std::size_t k, const std::string& start);
  std::vector<value_choice> least_values(std::size_t k, const record_set& required);
  // A field of a rule as it may be: its value (none: kept), and the records it agrees with.
  struct field_option {
    std::optional<std::string> value;
    record_set agrees;
  };
  using rule_options = std::array<std::vector<field_option>, FIELDS_PER_RECORD>;
  // What taking a record in costs each rule more, as (cost, rule), the cheapest first.
  using rule_costs = std::array<std::pair<std::size_t, std::size_t>, RULE_COUNT>;
  // A record to branch on, and what taking it in costs each rule.
  struct branch {
    // cppcheck-suppress unusedStructMember ; both are read through the optional that holds them
    std::size_t record;
    // cppcheck-suppress unusedStructMember
    rule_costs added;
  };

  rule_options field_options(std::size_t r, const record_set& required);
  void choose_fields(const rule_options& options, const record_set& forbidden, std::size_t k,
                     const record_set& matched, rule_choice& trial, rule_choice& best) const;
  const rule_choice& solve_rule(std::size_t r, const record_set& required,
                                const record_set& forbidden);
  rule_costs costs_of_taking(std::size_t j, const std::array<record_set, RULE_COUNT>& required,
                             const std::array<const rule_choice*, RULE_COUNT>& choices);
  std::optional<branch> branch_on(const std::array<record_set, RULE_COUNT>& required,
                                  const std::array<const rule_choice*, RULE_COUNT>& choices,
                                  const record_set& matched, std::size_t cost);
  void step(std::array<record_set, RULE_COUNT>& required, bool stop_at_first);

  const rule_table& rules_;
  std::vector<const record_fields*> records_;
  std::array<record_set, RULE_COUNT> required_;
  std::array<record_set, RULE_COUNT> forbidden_;
  record_set any_rule_;
  record_set all_any_rule_;
  std::array<std::array<record_set, FIELDS_PER_RECORD>, RULE_COUNT> kept_;  // current fields
  std::array<std::map<std::string, rule_choice>, RULE_COUNT> known_;
  std::unordered_set<std::string> seen_;
  std::array<std::map<std::string, record_set>, FIELDS_PER_RECORD> agreeing_;
  std::size_t steps_ = 0;
  std::size_t bound_ = 0;
  std::size_t best_cost_ = NO_COST;
  std::array<rule_choice, RULE_COUNT> best_;
};

solver::solver(const rule_table& rules, std::vector<const record_fields*> records,
               std::vector<outcomes> expected)
    : rules_(rules),
      records_(std::move(records)),
      any_rule_(records_.size()),
      all_any_rule_(records_.size()) {
  for (std::size_t r = 0; r < RULE_COUNT; ++r) {
    required_[r] = forbidden_[r] = record_set(records_.size());
    for (std::size_t k = 0; k < FIELDS_PER_RECORD; ++k) {
      kept_[r][k] = agreeing(k, std::string(compared(rules_[r * FIELDS_PER_RECORD + k])));
    }
  }
  for (std::size_t j = 0; j < records_.size(); ++j) {
    if (expected[j] == ANY_RULE) {
      any_rule_.add(j);
      all_any_rule_.add(j);
      continue;
    }
    // A record that passes, or that rule N decides, is forbidden to the rules before N (all, if
    // it passes); rule N must match it.
    std::size_t rule = 0;
    while ((expected[j] >> rule & 1) == 0) ++rule;
    for (std::size_t r = 0; r < RULE_COUNT; ++r) {
      if (rule == 0 || r + 1 < rule) forbidden_[r].add(j);
      if (r + 1 == rule) required_[r].add(j);
    }
  }
}

// The records whose field k agrees with value, worked out once for each value.
const record_set& solver::agreeing(std::size_t k, const std::string& value) {
  const auto known = agreeing_[k].find(value);
  if (known != agreeing_[k].end()) return known->second;
  record_set agree(records_.size());
  for (std::size_t j = 0; j < records_.size(); ++j) {
    if (field_agrees(value, (*records_[j])[k])) agree.add(j);
  }
  return agreeing_[k].emplace(value, std::move(agree)).first->second;
}

// The values of column k that extend start, which agrees with every required record, and agree
// with the fewest records: start followed by a byte that no record's field has there (or start
// itself, where no record's field extends it). Where every byte is taken, the least of those one
// byte further on.
std::vector<value_choice> solver::extensions(std::size_t k, const std::string& start) {
  std::array<bool, 256> taken{};
  bool extended = false;
  for (const record_fields* record : records_) {
    const std::string& field = (*record)[k];
    if (field.size() > start.size() && field.compare(0, start.size(), start) == 0) {
      taken[static_cast<unsigned char>(field[start.size()])] = true;
      extended = true;
    }
  }
  if (!extended) return {{start, agreeing(k, start)}};
  const std::string& bytes = ending_bytes();
  const auto free = std::find_if(bytes.begin(), bytes.end(),
                                 [&](char b) { return !taken[static_cast<unsigned char>(b)]; });
  if (free != bytes.end()) return {{start + *free, agreeing(k, start + *free)}};
  std::vector<value_choice> least;
  for (const char b : ending_bytes()) {
    for (value_choice& choice : extensions(k, start + b)) {
      const auto within = [&](const value_choice& other) {
        return other.agrees.within(choice.agrees);
      };
      if (std::any_of(least.begin(), least.end(), within)) continue;
      least.erase(std::remove_if(least.begin(), least.end(),
                                 [&](const value_choice& other) {
                                   return choice.agrees.within(other.agrees);
                                 }),
                  least.end());
      least.push_back(std::move(choice));
    }
  }
  return least;
}

// The values of column k that agree with the field of every required record and with the fewest
// other records. Such a value is comparable with each of the required fields, so with the longest
// ones, those that are no prefix of another. If there is one longest, L, the values are the
// prefixes and the extensions of L; else the prefixes of what the longest have in common. A value
// holds no "*", which would end it. Among prefixes, the longer agrees with fewer records.
std::vector<value_choice> solver::least_values(std::size_t k, const record_set& required) {
  std::vector<std::string_view> longest;
  for (std::size_t j = 0; j < records_.size(); ++j) {
    if (!required.has(j)) continue;
    const std::string_view field = (*records_[j])[k];
    if (field.empty()) continue;
    const auto extends = [&](std::string_view other) {
      return other.substr(0, field.size()) == field;
    };
    if (std::any_of(longest.begin(), longest.end(), extends)) continue;
    longest.erase(std::remove_if(longest.begin(), longest.end(),
                                 [&](std::string_view other) {
                                   return field.substr(0, other.size()) == other;
                                 }),
                  longest.end());
    longest.push_back(field);
  }
  std::string_view common = longest.empty() ? std::string_view() : longest.front();
  for (const std::string_view field : longest) {
    std::size_t n = 0;
    while (n < common.size() && n < field.size() && common[n] == field[n]) ++n;
    common = common.substr(0, n);
  }
  const std::size_t star = common.find('*');
  if (longest.size() <= 1 && star == std::string_view::npos) {
    return extensions(k, std::string(common));
  }
  const std::string value(common.substr(0, star));
  return {{value, agreeing(k, value)}};
}

// What each field of rule r may be so that the rule matches every required record: kept, where
// the field agrees with them already, or changed to one of its least values.
solver::rule_options solver::field_options(std::size_t r, const record_set& required) {
  rule_options options;
  for (std::size_t k = 0; k < FIELDS_PER_RECORD; ++k) {
    const std::string_view current = compared(rules_[r * FIELDS_PER_RECORD + k]);
    if (required.within(kept_[r][k])) options[k].push_back({std::nullopt, kept_[r][k]});
    for (value_choice& choice : least_values(k, required)) {
      if (choice.value != current) options[k].push_back({std::move(choice.value), choice.agrees});
    }
  }
  return options;
}

// The best choice of the fields from k on, against best, with trial the choice of fields 0 to
// k - 1, which agree with the records matched.
void solver::choose_fields(const rule_options& options, const record_set& forbidden, std::size_t k,
                           const record_set& matched, rule_choice& trial, rule_choice& best) const {
  if (best.possible && trial.cost > best.cost) return;
  if (k == FIELDS_PER_RECORD) {
    if (!(matched & forbidden).empty()) return;
    const std::size_t shared = (matched & any_rule_).count();
    if (best.possible && trial.cost == best.cost && shared <= (best.matches & any_rule_).count()) {
      return;
    }
    best = trial;
    best.possible = true;
    best.matches = matched;
    return;
  }
  for (const field_option& option : options[k]) {
    trial.values[k] = option.value;
    trial.cost += option.value ? 1 : 0;
    choose_fields(options, forbidden, k + 1, matched & option.agrees, trial, best);
    trial.cost -= option.value ? 1 : 0;
  }
}

// The fewest fields of rule r to change so that it matches every required record and no
// forbidden one; of those, the choice that matches the most records expected to be blocked.
const rule_choice& solver::solve_rule(std::size_t r, const record_set& required,
                                      const record_set& forbidden) {
  std::string key;
  required.append_to(key);
  forbidden.append_to(key);
  const auto known = known_[r].find(key);
  if (known != known_[r].end()) return known->second;
  rule_choice best;
  rule_choice trial;
  record_set all(records_.size());
  for (std::size_t j = 0; j < records_.size(); ++j) all.add(j);
  choose_fields(field_options(r, required), forbidden, 0, all, trial, best);
  return known_[r].emplace(std::move(key), std::move(best)).first->second;
}

void solver::search(bool stop_at_first, std::size_t bound) {
  std::array<record_set, RULE_COUNT> required = required_;
  seen_.clear();
  steps_ = 0;
  bound_ = bound;
  best_cost_ = NO_COST;
  step(required, stop_at_first);
}

// What taking record j in costs each rule more than choices, by the rule, NO_COST where it cannot.
solver::rule_costs solver::costs_of_taking(
    std::size_t j, const std::array<record_set, RULE_COUNT>& required,
    const std::array<const rule_choice*, RULE_COUNT>& choices) {
  rule_costs added{};
  for (std::size_t r = 0; r < RULE_COUNT; ++r) {
    record_set more = required[r];
    more.add(j);
    const rule_choice& choice = solve_rule(r, more, forbidden_[r]);
    added[r] = {choice.possible ? choice.cost - choices[r]->cost : NO_COST, r};
  }
  std::sort(added.begin(), added.end());
  return added;
}

// One node of the branch and bound: each rule's best for its required set, and, while a record
// expected to be blocked is matched by none, a branch for each rule that can take it in.
void solver::step(std::array<record_set, RULE_COUNT>& required, bool stop_at_first) {
  if ((stop_at_first && found()) || ++steps_ > bound_) return;
  std::string key;
  for (const record_set& set : required) set.append_to(key);
  if (!seen_.insert(std::move(key)).second) return;

  std::array<const rule_choice*, RULE_COUNT> choices{};
  std::size_t cost = 0;
  record_set matched(records_.size());
  for (std::size_t r = 0; r < RULE_COUNT; ++r) {
    choices[r] = &solve_rule(r, required[r], forbidden_[r]);
    if (!choices[r]->possible) return;
    cost += choices[r]->cost;
    matched |= choices[r]->matches;
  }
  if (found() && cost >= best_cost_) return;
  if (any_rule_.within(matched)) {
    best_cost_ = cost;
    for (std::size_t r = 0; r < RULE_COUNT; ++r) best_[r] = *choices[r];
    return;
  }
  const std::optional<branch> next = branch_on(required, choices, matched, cost);
  if (!next) return;
  for (const auto& [added, r] : next->added) {
    if (added == NO_COST || (found() && cost + added >= best_cost_)) break;
    const record_set before = required[r];
    required[r].add(next->record);
    step(required, stop_at_first);
    required[r] = before;
  }
}

// Each record expected to be blocked that no rule matches yet must be taken in by one, at least at
// what the cheapest rule would add for it, on top of cost. So the node is a dead end when a record
// has no rule to take it, or when that bound reaches the best found. Else the branches are those
// of the record that the fewest rules can take in (and of those, the dearest).
std::optional<solver::branch> solver::branch_on(
    const std::array<record_set, RULE_COUNT>& required,
    const std::array<const rule_choice*, RULE_COUNT>& choices, const record_set& matched,
    std::size_t cost) {
  std::optional<branch> best;
  std::size_t fewest_rules = RULE_COUNT + 1;
  for (std::size_t j = 0; j < records_.size(); ++j) {
    if (!any_rule_.has(j) || matched.has(j)) continue;
    const rule_costs added = costs_of_taking(j, required, choices);
    const auto rules = static_cast<std::size_t>(std::count_if(
        added.begin(), added.end(), [](const auto& a) { return a.first != NO_COST; }));
    if (rules == 0 || (found() && cost + added[0].first >= best_cost_)) return std::nullopt;
    if (rules < fewest_rules || (rules == fewest_rules && added[0].first > best->added[0].first)) {
      fewest_rules = rules;
      best = branch{j, added};
    }
  }
  return best;
}

// Why no configuration exists, in words, when two expectations of one record contradict each
// other; empty when none do.
std::string contradiction(const std::vector<expectation>& expectations, const merged_records& m,
                          const expectation_namer& name) {
  for (std::size_t j = 0; j < m.records.size(); ++j) {
    if (m.expected[j] != 0) continue;
    for (const std::size_t a : m.sources[j]) {
      for (const std::size_t b : m.sources[j]) {
        const outcomes oa = allowed(expectations[a].expected);
        const outcomes ob = allowed(expectations[b].expected);
        if ((oa & ob) == 0) {
          return name(a) + " and " + name(b) + " expect the same record " + expected_words(oa) +
                 " and " + expected_words(ob);
        }
      }
    }
  }
  return {};
}

// Whether each field of record a is a prefix of the same field of record b.
bool prefix_of(const record_fields& a, const record_fields& b) {
  for (std::size_t k = 0; k < FIELDS_PER_RECORD; ++k) {
    if (b[k].compare(0, a[k].size(), a[k]) != 0) return false;
  }
  return true;
}

// "line 2", "line 2 and line 5", "line 2, line 5 and line 7", for the first expectation of each
// record in the set.
std::string names(const record_set& set, const merged_records& m, const expectation_namer& name) {
  std::vector<std::string> each;
  for (std::size_t j = 0; j < m.records.size(); ++j) {
    if (set.has(j)) each.push_back(name(m.sources[j].front()));
  }
  std::string text;
  for (std::size_t i = 0; i < each.size(); ++i) {
    text += (i == 0 ? "" : i + 1 == each.size() ? " and " : ", ") + each[i];
  }
  return text;
}

// Why rule r can match its required records only with a forbidden one, if it cannot; else empty.
// A few of the required records, as few as the search finds, and one forbidden record are named.
std::string rule_impossible(solver& s, std::size_t r, const merged_records& m,
                            const expectation_namer& name) {
  if (s.rule_possible(r, s.required_of(r), s.forbidden_of(r))) return {};
  std::string rule = "rule " + std::to_string(r + 1);
  for (std::size_t p = 0; p < s.size(); ++p) {
    if (!s.forbidden_of(r).has(p)) continue;
    record_set one = s.none();
    one.add(p);
    record_set needed = s.required_of(r);
    if (s.rule_possible(r, needed, one)) continue;
    for (std::size_t q = 0; q < s.size(); ++q) {
      if (!needed.has(q)) continue;
      record_set fewer = needed;
      fewer.remove(q);
      if (!s.rule_possible(r, fewer, one)) needed = fewer;
    }
    // Only a record whose fields are all empty agrees with every rule, whatever it must block.
    if (needed.empty()) {
      return names(one, m, name) + " is expected " + expected_words(m.expected[p]) +
             ", but its fields are all empty, so every rule blocks it" +
             (m.expected[p] == 1 ? "" : ", and rule 1 decides");
    }
    std::string why = rule + " must block " + names(needed, m, name) + ", and any rule that does " +
                      "also blocks " + names(one, m, name) + ", which is expected " +
                      expected_words(m.expected[p]);
    const std::optional<std::size_t> q = needed.first_not_in(s.none());
    if (needed.count() == 1 && prefix_of(*m.records[p], *m.records[*q])) {
      why += ": each of its fields is a prefix of the same field of " + names(needed, m, name);
    }
    return why;
  }
  return rule + " cannot block " + names(s.required_of(r), m, name) +
         " without blocking a record that it must not";
}

// Why the records expected to be blocked cannot be shared out among the three rules: as few of
// them as the searches find that no three rules can block. The shortest run of them, in their
// order, that no configuration blocks is found by halves; then each of its records is left out
// that can be. Where the searches cannot tell within their bounds, the records that they could not
// leave out are named, and said to be perhaps more than are needed.
std::string too_few_rules(solver& s, const merged_records& m, const expectation_namer& name) {
  std::size_t work_left = std::max<std::size_t>(WHY_WORK / s.size(), 1);
  // Whether no configuration blocks each of blocked; none where the bounds end the search first.
  const auto impossible = [&](const record_set& blocked) -> std::optional<bool> {
    const std::size_t bound = std::min(WHY_BOUND, work_left);
    if (bound == 0) return std::nullopt;
    s.share_only(blocked);
    s.search(true, bound);
    work_left -= s.steps();
    if (s.bounded()) return std::nullopt;
    return !s.found();
  };
  std::vector<std::size_t> order;
  for (std::size_t j = 0; j < s.size(); ++j) {
    if (s.any_rule().has(j)) order.push_back(j);
  }
  const auto first = [&](std::size_t count) {
    record_set run = s.none();
    for (std::size_t i = 0; i < count; ++i) run.add(order[i]);
    return run;
  };
  // The first high cannot be blocked, as the search for a configuration found; the first low can,
  // unless the search could not tell.
  std::size_t low = 0;
  std::size_t high = order.size();
  bool fewest = true;
  while (high - low > 1) {
    const std::size_t middle = low + (high - low) / 2;
    const std::optional<bool> answer = impossible(first(middle));
    fewest = fewest && answer.has_value();
    (answer.value_or(false) ? high : low) = middle;
  }
  record_set needed = first(high);
  for (std::size_t j = 0; j < s.size(); ++j) {
    if (!needed.has(j)) continue;
    record_set fewer = needed;
    fewer.remove(j);
    const std::optional<bool> answer = impossible(fewer);
    if (!answer) fewest = false;
    if (answer.value_or(false)) needed = fewer;
  }
  const std::string them = names(needed, m, name);
  const std::string unproven =
      fewest ? "" : "; fewer of them may do: the search stopped at its bound before it could tell";
  if (needed.count() > RULE_COUNT) {
    return "more than three rules would be needed: no three rules block each of " + them +
           " without also blocking a record that they must not" + unproven;
  }
  if (needed.count() == 1) {
    return "no rule that meets the other expectations also blocks " + them + unproven;
  }
  return "no three rules that meet the other expectations also block each of " + them + unproven;
}

std::string field_token(std::string_view value) {
  return value.empty() ? std::string("*") : std::string(value);
}

}  // namespace

proposal solve(const rule_table& rules, const std::vector<expectation>& expectations,
               const expectation_namer& name, std::size_t bound) {
  proposal p;
  const merged_records merged = merge(expectations);
  p.why = contradiction(expectations, merged, name);
  if (!p.why.empty()) return p;

  solver s(rules, merged.records, merged.expected);
  s.search(false, bound);
  if (!s.found()) {
    p.result = s.bounded() ? proposal::status::not_found : proposal::status::none;
    if (s.bounded()) return p;
    for (std::size_t r = 0; r < RULE_COUNT && p.why.empty(); ++r) {
      p.why = rule_impossible(s, r, merged, name);
    }
    if (p.why.empty()) p.why = too_few_rules(s, merged, name);
    return p;
  }
  p.result = s.bounded() ? proposal::status::best_found : proposal::status::fewest;
  p.changes = s.best_cost();
  for (std::size_t r = 0; r < RULE_COUNT; ++r) {
    for (std::size_t k = 0; k < FIELDS_PER_RECORD; ++k) {
      const std::size_t pos = r * FIELDS_PER_RECORD + k;
      const std::optional<std::string>& value = s.best_choices()[r].values[k];
      p.fields[pos] = field_token(value ? *value : field_text(rules[pos]));
    }
  }
  return p;
}

bool field_changed(const proposal& p, const rule_table& rules, std::size_t pos) {
  return compared(field_text(p.fields[pos])) != compared(field_text(rules[pos]));
}

void write_configuration(text_output& out, const proposal& p) {
  if (p.fields.front().compare(0, BYTE_ORDER_MARK.size(), BYTE_ORDER_MARK) == 0) {
    out.write(BYTE_ORDER_MARK);
  }
  for (std::size_t pos = 0; pos < RULE_FIELD_COUNT; ++pos) {
    out.write(p.fields[pos]);
    out.write((pos + 1) % FIELDS_PER_RECORD == 0 ? "\n" : " ");
  }
}
