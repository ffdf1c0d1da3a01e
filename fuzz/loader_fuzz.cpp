// Loads arbitrary bytes into a rule-sized and a packet-sized table and checks every field against
// a plain model of the file format: field n holds the text of token n (what comes before its
// first NUL), and the fields after the last token are empty, where a UTF-8 byte-order mark at the
// very start is not part of the text. So no field ever holds white space or a NUL.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "memory_input.h"
#include "tables.h"

namespace {

bool is_white(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

void check(bool condition) {
  if (!condition) std::abort();
}

// The text of every token, one character at a time.
std::vector<std::string> token_texts(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::vector<std::string> texts;
  bool in_token = false;
  bool past_nul = false;
  for (const char c : text) {
    if (is_white(c)) {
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

template <std::size_t N>
void check_load(std::string_view text) {
  std::string bytes(text);
  std::array<std::string, N> table;
  {
    memory_input source(bytes);
    load_fields(source.input, table, N);
  }

  const std::vector<std::string> texts = token_texts(text);
  for (std::size_t n = 0; n < N; ++n) check(table[n] == (n < texts.size() ? texts[n] : ""));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  check_load<RULE_FIELD_COUNT>(text);
  check_load<PACKET_FIELD_COUNT>(text);
  return 0;
}
