// packet-filter: reads three blocking rules and a list of packets from two fixed files, prints
// both back and lists every packet that a rule blocks.

#include <algorithm>
#include <array>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "filter.h"
#include "tables.h"

namespace {

// Writes text, an underline of "=" as long as it, and a blank line. It allocates nothing, so it
// works however much memory the fields have taken.
void print_heading(text_output& out, std::string_view text) {
  std::array<char, 80> rule;
  rule.fill('=');
  out.write(text);
  out.write("\n");
  for (std::size_t done = 0; done < text.size(); done += rule.size()) {
    out.write(std::string_view(rule.data(), std::min(rule.size(), text.size() - done)));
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

void print_config_section(std::FILE* out) {
  text_output text(out);
  print_heading(text, "Reading CONFIGURATION FILE c:\\kivconfg.txt");
  print_fields(text, rule_fields, true);
}

void print_input_section(std::FILE* out) {
  text_output text(out);
  print_heading(text, "Reading INPUT FILE c:\\kivinput.txt");
  print_fields(text, packet_fields, false);
}

void print_blocked_section(std::FILE* out) {
  {
    text_output text(out);
    print_heading(text,
                  "FILTERED packets that are blocked by the router per the configuration file");
  }
  list_blocked_packets(out);
}

// Flushes the report, then reads and discards one character; end of input ends the wait too.
void wait_for_key() {
  static_cast<void>(std::fflush(stdout));
  static_cast<void>(std::getchar());
}

}  // namespace

int main() {
#ifdef SIGPIPE
  // A reader that goes away must not end the run: the write fails and the rest is dropped.
  static_cast<void>(std::signal(SIGPIPE, SIG_IGN));
#endif
  // The report goes out through one large buffer, in few writes; longer fields are written
  // straight through. Standard output uses it until the program has ended, hence static.
  static std::array<char, 1 << 16> report_buffer;
  static_cast<void>(std::setvbuf(stdout, report_buffer.data(), _IOFBF, report_buffer.size()));

  // Both inputs stay open until the program ends, after the wait. Each holds a 64 KiB read buffer,
  // hence static too: on the stack it would be zeroed at the start (-ftrivial-auto-var-init) and
  // every page of it probed (-fstack-clash-protection), where static storage touches only the
  // pages that the input fills.
  static token_input config_input = open_input(CONFIG_PATH);
  load_fields(config_input, rule_fields, RULE_FIELD_COUNT);
  print_config_section(stdout);

  static token_input packet_input = open_input(INPUT_PATH);
  load_fields(packet_input, packet_fields, PACKET_FIELD_COUNT);
  print_input_section(stdout);

  print_blocked_section(stdout);
  wait_for_key();
  return 0;
}
