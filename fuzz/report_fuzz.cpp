// Runs arbitrary configuration and packet bytes through loading, the three report sections and
// the listing, into a string, and checks the report's frame: its three headings, and a
// listing of at most 34 lines of six tab-led fields each.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "memory_input.h"
#include "report.h"
#include "tables.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

// A stream's writes, appended to the std::string that its cookie is. The report buffers its
// output itself, which a stream of open_memstream's does not allow.
ssize_t append_to_string(void* cookie, const char* text, std::size_t size) {
  static_cast<std::string*>(cookie)->append(text, size);
  return static_cast<ssize_t>(size);
}

// A heading as the report writes it: the text, its underline and a blank line.
std::string heading(const std::string& text) {
  return text + "\n" + std::string(text.size(), '=') + "\n\n";
}

void check_listing(const std::string& report) {
  const std::string blocked =
      heading("FILTERED packets that are blocked by the router per the configuration file");
  const std::size_t at = report.find(blocked);
  check(at != std::string::npos);
  std::string_view listing(report);
  listing.remove_prefix(at + blocked.size());
  std::size_t lines = 0;
  for (; !listing.empty(); ++lines) {
    const std::size_t end = listing.find('\n');
    check(end != std::string_view::npos);
    const std::string_view line = listing.substr(0, end);
    check(!line.empty() && line[0] == '\t');
    check(static_cast<std::size_t>(std::count(line.begin(), line.end(), '\t')) ==
          FIELDS_PER_RECORD);
    listing.remove_prefix(end + 1);
  }
  check(lines <= (PACKET_FIELD_COUNT + FIELDS_PER_RECORD - 1) / FIELDS_PER_RECORD);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  std::string config_text = provider.ConsumeRandomLengthString();
  std::string packet_text = provider.ConsumeRemainingBytesAsString();
  rule_fields.fill("");
  packet_fields.fill("");

  std::string report;
  std::FILE* out = fopencookie(&report, "w", {nullptr, append_to_string, nullptr, nullptr});
  check(out != nullptr);
  {
    memory_input config_input(config_text);
    memory_input packet_input(packet_text);
    print_report(out, config_input.input, [&]() -> token_input& { return packet_input.input; });
  }
  check(std::fclose(out) == 0);
  check(report.rfind(heading(std::string("Reading CONFIGURATION FILE ") + CONFIG_PATH), 0) == 0);
  check(report.find("\n\n\n" + heading(std::string("Reading INPUT FILE ") + INPUT_PATH)) !=
        std::string::npos);
  check_listing(report);
  return 0;
}
