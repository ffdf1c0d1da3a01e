#pragma once

#include <cstdio>
#include <functional>

#include "tables.h"

// Prints the whole report to out: fills the rule table from config and prints it, then fills the
// packet table from the input that open_packets opens, prints it, and lists the blocked packets.
// out goes through a 64 KiB buffer of the report's, so the report is the first thing written to
// out, and out is closed before the next report starts; standard output keeps the buffer until
// the program ends.
void print_report(std::FILE* out, token_input& config,
                  const std::function<token_input&()>& open_packets);
