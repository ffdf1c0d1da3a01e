// A plain model of the expectations file, for the fuzz target and the tests to check the reader
// against: lines end at a line feed; on each, tokens as in the input files (a byte-order mark at
// the very start of the file is not part of one, a token keeps only what comes before its first
// NUL); a line with no token, or whose first token begins with "#", is skipped; any other holds a
// verdict word and one to six fields, or is an error that names it and ends the reading.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "expect_file.h"
#include "expectations.h"
#include "token_model.h"

// What the model reads: the expectations, and the line of the error that ends them, or 0.
struct model_reading {
  std::vector<expectation> expectations;
  std::size_t error_line = 0;
};

// The name that a comment line gives: its text after the "#" and one space, without the white
// space at its end, kept as a reader keeps it.
inline std::string name_of(std::string_view comment) {
  std::string name(comment.substr(comment.find('#') + 1));
  if (!name.empty() && name.front() == ' ') name.erase(0, 1);
  while (!name.empty() && model_white(name.back())) name.pop_back();
  if (name.size() > NAME_KEPT + 1) name.resize(NAME_KEPT + 1);
  return name;
}

inline model_reading model(std::string_view text) {
  text = without_byte_order_mark(text);
  model_reading read;
  std::size_t line = 0;
  std::string name;  // of the line before, where it is a comment
  while (!text.empty()) {
    ++line;
    const std::size_t feed = text.find('\n');
    const std::string_view whole = text.substr(0, feed);
    const std::vector<std::string> tokens = token_texts(whole);
    text.remove_prefix(feed == std::string_view::npos ? text.size() : feed + 1);
    const bool comment = !tokens.empty() && !tokens[0].empty() && tokens[0][0] == '#';
    if (tokens.empty() || comment) {
      name = comment ? name_of(whole) : "";
      continue;
    }
    const std::optional<verdict> v = verdict_named(tokens[0]);
    if (!v || tokens.size() < 2 || tokens.size() > 1 + FIELDS_PER_RECORD) {
      read.error_line = line;
      return read;
    }
    expectation e;
    e.expected = *v;
    e.line = line;
    e.name = std::move(name);
    name.clear();
    for (std::size_t k = 1; k < tokens.size(); ++k) e.fields[k - 1] = tokens[k];
    read.expectations.push_back(e);
  }
  return read;
}
