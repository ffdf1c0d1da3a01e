// Which rules can never decide, for the page's warnings.
#pragma once

#include <cstddef>

// Which rules can never decide, for the web page, from the rule table as loaded.

// Whether all six fields of rule r are empty, so that it blocks every packet.
bool rule_empty(std::size_t r);

// Whether the earlier rule e makes the later rule r useless: every packet that r would block, e
// blocks first.
bool rule_shadows(std::size_t e, std::size_t r);
