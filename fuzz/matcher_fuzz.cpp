// Compares field_agrees on arbitrary pairs of fields with a second, independent formulation of
// the comparison: visit the character positions in turn; the fields agree at the first position
// where the rule field has ended (at its end or a NUL) or holds "*", or the packet field has ended
// (at its end or a NUL); they disagree at the first position where the characters differ.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "filter.h"

namespace {

bool ended(const std::string& field, std::size_t i) {
  return i >= field.size() || field[i] == '\0';
}

bool agrees_step_by_step(const std::string& rule, const std::string& packet) {
  for (std::size_t i = 0;; ++i) {
    if (ended(rule, i) || rule[i] == '*' || ended(packet, i)) return true;
    if (rule[i] != packet[i]) return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  const std::string rule = provider.ConsumeRandomLengthString();
  const std::string packet = provider.ConsumeRemainingBytesAsString();
  if (field_agrees(rule, packet) != agrees_step_by_step(rule, packet)) std::abort();
  return 0;
}
