// Loads arbitrary bytes into a rule-sized and a packet-sized table and checks what every load
// must give, whatever the input: the filled fields form an unbroken run from position 0, none
// holds white space, and joined they are the input's first tokens with the white space removed.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "tables.h"

namespace {

bool is_white(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

void check(bool condition) {
  if (!condition) std::abort();
}

// The number of tokens in text and the text with all its white space removed.
std::size_t count_tokens(std::string_view text, std::string& joined) {
  std::size_t tokens = 0;
  bool in_token = false;
  for (const char c : text) {
    if (!is_white(c)) {
      joined.push_back(c);
      if (!in_token) ++tokens;
    }
    in_token = !is_white(c);
  }
  return tokens;
}

template <std::size_t N>
void check_load(std::string_view text) {
  std::istringstream input{std::string(text)};
  std::array<std::string, N> table;
  load_fields(input, table, N);

  std::string all;
  const std::size_t tokens = count_tokens(text, all);
  const std::size_t filled = tokens < N ? tokens : N;
  std::string joined;
  for (std::size_t n = 0; n < N; ++n) {
    check(table[n].empty() == (n >= filled));
    for (const char c : table[n]) check(!is_white(c));
    joined += table[n];
  }
  check(all.compare(0, joined.size(), joined) == 0);
  if (tokens <= N) check(joined == all);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  check_load<RULE_FIELD_COUNT>(text);
  check_load<PACKET_FIELD_COUNT>(text);
  return 0;
}
