// Which rules can never decide, and the warnings of them in the words of the checker and the page.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "expectations.h"

// Whether all six fields of rule r (0 to 2) of table are empty, so that it blocks every packet.
bool rule_empty(std::size_t r, const rule_table& table);

// Whether the earlier rule e makes the later rule r useless: every packet that r would block, e
// blocks first.
bool rule_shadows(std::size_t e, std::size_t r, const rule_table& table);

// How many of table's fields there are up to the last that holds text: the rule fields that the
// configuration gave, unless a token held nothing before a NUL.
std::size_t fields_given(const rule_table& table);

// The warning of each rule of table that can never decide, in order: "rule R is empty, so it
// blocks every packet: WHY" (the configuration gives too few fields, or each holds nothing before
// a NUL byte), and "rule R never decides: rule E comes first and blocks every packet that rule R
// would block". None where every rule may decide.
std::vector<std::string> rule_warnings(const rule_table& table);
