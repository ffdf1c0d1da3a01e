#pragma once

#include <cstddef>

// Why the rules decide as they do, for the web page, from the tables as loaded.

// 0 when rule r (0 to 2) blocks the packet record starting at position p; else the number (1 to
// 6) of the first of its fields that does not agree with the record's.
std::size_t disagreeing_field(std::size_t r, std::size_t p);

// Whether all six fields of rule r are empty, so that it blocks every packet.
bool rule_empty(std::size_t r);

// Whether the earlier rule e makes the later rule r useless: every packet that r would block, e
// blocks first.
bool rule_shadows(std::size_t e, std::size_t r);
