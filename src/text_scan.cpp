// Where a token's characters end, looked at block by block, in vector instructions where the
// compiler finds them.

#include "text_scan.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace {

// Whether c ends what a field keeps of a token: white space ends the token, a NUL its text.
bool ends_text(char c) {
  return c == '\0' || is_white(c);
}

constexpr std::size_t BLOCK = 32;

// Whether any of the BLOCK characters at p meets the test; the compiler checks them all at once
// with vector instructions.
template <bool (*test)(char)>
bool any_in_block(const char* p) {
  unsigned char any = 0;
  for (std::size_t i = 0; i < BLOCK; ++i) any |= static_cast<unsigned char>(test(p[i]));
  return any != 0;
}

// The length of the leading run of characters of s that do not meet the test. Most tokens are
// short, so the first BLOCK characters are looked at one by one, and only a longer run block by
// block.
template <bool (*test)(char)>
std::size_t length_before(std::string_view s) {
  const std::size_t first = std::min(s.size(), BLOCK);
  std::size_t n = 0;
  while (n < first && !test(s[n])) ++n;
  if (n < first) return n;
  while (s.size() - n >= BLOCK && !any_in_block<test>(s.data() + n)) n += BLOCK;
  while (n < s.size() && !test(s[n])) ++n;
  return n;
}

}  // namespace

std::size_t text_length(std::string_view s) {
  return length_before<ends_text>(s);
}

std::size_t token_length(std::string_view s) {
  return length_before<is_white>(s);
}
