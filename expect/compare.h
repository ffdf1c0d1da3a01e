// Two rule tables compared over every record there can be, written down or not.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "expectations.h"
#include "tables.h"

// A pair of verdicts that some record gets from two rule tables, and a shortest record that
// gets it.
struct difference {
  verdict first = verdict::passes;   // passes or blocked-by-N
  verdict second = verdict::passes;  // passes or blocked-by-N, other than first
  record_fields record;
};

// Every pair of verdicts that differ and that some record gets from first and from second, in
// the order of first's verdict and then of second's (passes, blocked-by-1 to blocked-by-3). A
// record here is any six packet fields whose first holds text. Each pair comes with one of its
// shortest records, by the bytes of its six fields, whose every field is a prefix of what a rule
// compares in its place (a rule field up to its first "*" or NUL), followed by at most one letter
// or digit. None when the two decide every record alike.
std::vector<difference> compare(const rule_table& first, const rule_table& second);

// How two rule tables relate, by their differences.
enum class relation {
  alike,         // none: they decide every packet alike
  first_more,    // some packet the first blocks and the second passes, none the other way
  second_more,   // the other way round
  same_blocked,  // every difference is one rule against another
  each_more,     // each blocks packets that the other passes
};

relation relation_of(const std::vector<difference>& differences);

// How two rule tables relate, in the words of the checker and the page.
std::string_view relation_words(relation how);

// The relation's name, as the page's data-relation has it: "alike", "first-more", ...
std::string_view relation_name(relation how);

// The bytes of a record's six fields.
std::size_t record_length(const record_fields& record);
