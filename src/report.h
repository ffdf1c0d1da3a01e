// The report that the program prints, its three sections with their headings.
#pragma once

#include <cstdio>
#include <functional>

#include "tables.h"

// Prints the whole report to out: fills the rule table from config and prints it, then fills the
// packet table from the input that open_packets opens, prints it, and lists the blocked packets.
// out is given a 64 KiB buffer of the report's (setvbuf), so out is a stream that takes one (a
// file, or one of fopencookie's: not one of open_memstream's), the report is the first thing
// written to it, and it is closed before the next report starts; standard output keeps the buffer
// until the program ends.
void print_report(std::FILE* out, token_input& config,
                  const std::function<token_input&()>& open_packets);
