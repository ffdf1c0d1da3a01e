// packet-filter: reads three blocking rules and a list of packets from two fixed files, prints
// both back and lists every packet that a rule blocks.

#include <array>
#include <csignal>
#include <cstddef>
#include <iostream>
#include <string>
#include <string_view>

#include "filter.h"
#include "tables.h"

namespace {

// Writes text, an underline of "=" as long as it, and a blank line.
void print_heading(std::string_view text) {
  std::cout << text << '\n' << std::string(text.size(), '=') << "\n\n";
}

// Writes each field that has text, or every field when keep_empty is set, on a tab-led line.
template <std::size_t N>
void print_fields(const std::array<std::string, N>& table, bool keep_empty) {
  for (const std::string& field : table) {
    const std::string_view text = field_text(field);
    if (keep_empty || !text.empty()) std::cout << '\t' << text << '\n';
  }
  std::cout << "\n\n";
}

// Flushes the report, then reads and discards one character; end of input ends the wait too.
void wait_for_key() {
  std::cout.flush();
  std::cin.get();
}

}  // namespace

int main() {
#ifdef SIGPIPE
  // A reader that goes away must not end the run; the write just fails and is dropped.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  std::ios::sync_with_stdio(false);

  std::ifstream config_input = open_input(CONFIG_PATH);
  load_fields(config_input, rule_fields, RULE_FIELD_COUNT);
  print_heading("Reading CONFIGURATION FILE c:\\kivconfg.txt");
  print_fields(rule_fields, true);

  std::ifstream packet_input = open_input(INPUT_PATH);
  load_fields(packet_input, packet_fields, PACKET_FIELD_COUNT);
  print_heading("Reading INPUT FILE c:\\kivinput.txt");
  print_fields(packet_fields, false);

  print_heading("FILTERED packets that are blocked by the router per the configuration file");
  list_blocked_packets();

  wait_for_key();
  return 0;
}
