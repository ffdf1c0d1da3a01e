// packet-filter: reads three blocking rules and a list of packets from two fixed files, prints
// both back and lists every packet that a rule blocks.

#include <csignal>
#include <cstdio>

#include "report.h"
#include "tables.h"

namespace {

// Both inputs stay open until the program ends, after the wait. Each holds a 64 KiB read buffer,
// hence static: on the stack it would be zeroed at the start (-ftrivial-auto-var-init) and every
// page of it probed (-fstack-clash-protection), where static storage touches only the pages that
// the input fills. The packet file is opened when the report comes to it, after the
// configuration section.
token_input& config_input() {
  static token_input input = open_input(CONFIG_PATH);
  return input;
}

token_input& packet_input() {
  static token_input input = open_input(INPUT_PATH);
  return input;
}

// Flushes standard output, then reads and discards one character; end of input ends it too.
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
  print_report(stdout, config_input(), packet_input);
  wait_for_key();
  return 0;
}
