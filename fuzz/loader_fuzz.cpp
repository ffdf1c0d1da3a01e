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
#include "token_model.h"

namespace {

template <std::size_t N>
void check_load(std::string_view text) {
  std::string bytes(text);
  std::array<std::string, N> table;
  {
    memory_input source(bytes);
    load_fields(source.input, table, N);
  }

  const std::vector<std::string> texts = token_texts(without_byte_order_mark(text));
  for (std::size_t n = 0; n < N; ++n) check(table[n] == (n < texts.size() ? texts[n] : ""));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  check_load<RULE_FIELD_COUNT>(text);
  check_load<PACKET_FIELD_COUNT>(text);
  return 0;
}
