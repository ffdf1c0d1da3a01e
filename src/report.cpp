#include "report.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

#include "filter.h"
#include "tables.h"

namespace {

// Writes text to out unless a write to it has failed before.
void write_whole(std::FILE* out, std::string_view text) {
  if (!text.empty() && std::ferror(out) == 0) {
    static_cast<void>(std::fwrite(text.data(), 1, text.size(), out));
  }
}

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

}  // namespace

// What is gathered goes out first, then text itself if it is too long to gather.
void text_output::write_long(std::string_view text) {
  flush();
  if (text.size() > gathered_.size()) {
    write_whole(out_, text);
  } else {
    write(text);
  }
}

void text_output::flush() {
  write_whole(out_, std::string_view(gathered_.data(), used_));
  used_ = 0;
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

void wait_for_key() {
  static_cast<void>(std::fflush(stdout));
  static_cast<void>(std::getchar());
}
