// Whether expectations pin the rules: whether every configuration that meets them decides every
// packet alike, and where not, the nearest one that does not, and records that would pin them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "compare.h"
#include "expect_file.h"
#include "expectations.h"

// What pin found.
struct pin_answer {
  enum class status {
    pinned,     // every configuration that meets the expectations decides every record alike
    blocked,    // every one blocks the records that the rules block, but some by another rule
    open,       // some one blocks a record that the rules pass, or passes one that they block
    too_large,  // the search would be too large to tell
  };
  status result = status::too_large;
  // For blocked and open: the configuration with the fewest changed fields that meets the
  // expectations and decides some record otherwise, as the parts its rules compare; its changed
  // fields, counted as solve counts them; and one of the shortest records that it and the rules
  // decide otherwise (first: the rules' verdict, second: its own).
  rule_table other{};
  std::size_t changes = 0;
  difference example;
  // For blocked and open: records with the rules' own verdicts (passes or blocked-by-N) which,
  // added to the expectations, pin the rules; pinned_by_more false, and none, where the search
  // for them grew too large.
  std::vector<expectation> pinning;
  bool pinned_by_more = true;
};

// The bound on the search, in how many choices of records and of fields it looks at, all its
// steps together; the search for the records that pin the rules has as many again.
inline constexpr std::size_t PIN_BOUND = 500000;

// The longest field or compared part that the search takes: a longer one makes it too large, its
// prefixes being compared with one another as they are gathered. So a field may be cut to one
// byte more.
inline constexpr std::size_t PIN_MOST_BYTES = 4096;

// Whether holding, which rules must meet, pins rules. No expectations pin nothing: a configuration
// with one field changed decides some record otherwise.
pin_answer pin(const rule_table& rules, const std::vector<expectation>& holding,
               std::size_t bound = PIN_BOUND);

// The answer's name, as the page's data-pinned has it: "true", "blocked", "false" or "unknown".
std::string_view pin_name(pin_answer::status result);

// What the answer says, in the words of the checker and the page: "the expectations pin the
// rules: ...", "the expectations do not pin the rules; the M expectations WHERE would", "the
// expectations pin which packets are blocked, not always by which rule" or "the search is too
// large to tell ...".
std::string pin_words(const pin_answer& answer, std::string_view where);
