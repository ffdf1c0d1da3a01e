// The records of a set of expectations, each once, with the outcomes that they allow it.

#include "record_set.h"

#include <map>

outcomes allowed(verdict v) {
  // The shift relies on a verdict for rule N having the value N + 1: value 3 gives 1U << 2, bit 2.
  return v == verdict::passes    ? 1U
         : v == verdict::blocked ? ANY_RULE
                                 : 1U << (static_cast<unsigned>(v) - 1);
}

merged_records merge(const std::vector<expectation>& expectations) {
  merged_records merged;
  std::map<record_fields, std::size_t> index;
  for (std::size_t i = 0; i < expectations.size(); ++i) {
    const auto [place, added] = index.emplace(expectations[i].fields, merged.records.size());
    if (added) {
      merged.records.push_back(&expectations[i].fields);
      // All four bits start set, so that each expectation can only narrow them; contradictory
      // ones, such as passes and blocked, leave 0.
      merged.expected.push_back(ANY_RULE | 1U);
      merged.sources.emplace_back();
    }
    merged.expected[place->second] &= allowed(expectations[i].expected);
    merged.sources[place->second].push_back(i);
  }
  return merged;
}
