// A plain model of how the input files read, for the fuzz targets to check the program against:
// white space and tokens, a character at a time.
#pragma once

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

// White space as the user's README names it, one character at a time.
inline bool model_white(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

inline void check(bool condition) {
  if (!condition) std::abort();
}

// A file's text less the UTF-8 byte-order mark at its very start, if it has one.
inline std::string_view without_byte_order_mark(std::string_view text) {
  return text.substr(0, 3) == "\xEF\xBB\xBF" ? text.substr(3) : text;
}

// The text of every token of text (what comes before its first NUL), one character at a time.
inline std::vector<std::string> token_texts(std::string_view text) {
  std::vector<std::string> texts;
  bool in_token = false;
  bool past_nul = false;
  for (const char c : text) {
    if (model_white(c)) {
      in_token = false;
      continue;
    }
    if (!in_token) {
      texts.emplace_back();
      in_token = true;
      past_nul = false;
    }
    if (c == '\0') past_nul = true;
    if (!past_nul) texts.back().push_back(c);
  }
  return texts;
}
