// Expectations for the tests to build their cases of.
#pragma once

#include <string>

#include "expect_file.h"
#include "expectations.h"
#include "tables.h"

// An expectation of v for the record of the first field first, the last field last and the
// others empty.
inline expectation expect(verdict v, const std::string& first, const std::string& last = "") {
  expectation e;
  e.expected = v;
  e.fields[0] = first;
  e.fields[FIELDS_PER_RECORD - 1] = last;
  return e;
}
