// The whole report: the configuration's fields, the packet fields and the blocked records, under
// their headings.

#include "report.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "filter.h"
#include "tables.h"
#include "text_output.h"

namespace {

// Writes the heading made of parts, an underline of "=" as long as it, and a blank line. It
// allocates nothing, so it works however much memory the fields have taken.
void print_heading(text_output& out, std::initializer_list<std::string_view> parts) {
  std::size_t length = 0;
  for (const std::string_view part : parts) {
    out.write(part);
    length += part.size();
  }
  out.write("\n");
  std::array<char, 80> rule;
  rule.fill('=');
  for (std::size_t done = 0; done < length; done += rule.size()) {
    out.write(std::string_view(rule.data(), std::min(rule.size(), length - done)));
  }
  out.write("\n\n");
}

// Writes each field on a line of its own, led by a tab (skipping empty ones unless keep_empty is
// set), then two blank lines.
template <std::size_t N>
void print_fields(text_output& out, const std::array<std::string, N>& table, bool keep_empty) {
  for (const std::string& field : table) {
    const std::string_view text = field_text(field);
    if (!keep_empty && text.empty()) continue;
    out.write("\t");
    out.write(text);
    out.write("\n");
  }
  out.write("\n\n");
}

}  // namespace

void print_report(std::FILE* out, token_input& config,
                  const std::function<token_input&()>& open_packets) {
  // The report goes out in few writes; longer fields are written straight through.
  static std::array<char, 1 << 16> buffer;
  static_cast<void>(std::setvbuf(out, buffer.data(), _IOFBF, buffer.size()));
  text_output text(out);

  load_fields(config, rule_fields, RULE_FIELD_COUNT);
  print_heading(text, {"Reading CONFIGURATION FILE ", CONFIG_PATH});
  print_fields(text, rule_fields, true);

  load_fields(open_packets(), packet_fields, PACKET_FIELD_COUNT);
  print_heading(text, {"Reading INPUT FILE ", INPUT_PATH});
  print_fields(text, packet_fields, false);

  print_heading(text,
                {"FILTERED packets that are blocked by the router per the configuration file"});
  list_blocked_packets(text);
}
