// packet-filter: reads three blocking rules and a list of packets from two fixed files, prints
// both back and lists every packet that a rule blocks.

#include <array>
#include <csignal>
#include <cstdio>

#include "report.h"
#include "tables.h"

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
