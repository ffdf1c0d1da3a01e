// Compares field_agrees on arbitrary pairs of fields with a second, independent formulation: cut
// the rule field at its first NUL and its first "*", the packet field at its first NUL; the
// fields agree when one is a prefix of the other.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "filter.h"

namespace {

std::string cut(const std::string& field, char at) {
  return field.substr(0, field.find(at));
}

bool one_is_prefix(const std::string& a, const std::string& b) {
  return a.size() <= b.size() ? b.compare(0, a.size(), a) == 0 : a.compare(0, b.size(), b) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  const std::string rule = provider.ConsumeRandomLengthString();
  const std::string packet = provider.ConsumeRemainingBytesAsString();
  const bool expected = one_is_prefix(cut(cut(rule, '\0'), '*'), cut(packet, '\0'));
  if (field_agrees(rule, packet) != expected) std::abort();
  return 0;
}
