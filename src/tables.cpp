#include "tables.h"

#include <streambuf>

std::array<std::string, RULE_FIELD_COUNT> rule_fields;
std::array<std::string, PACKET_FIELD_COUNT> packet_fields;

namespace {

using traits = std::char_traits<char>;

// The six white-space characters, whatever the locale says.
bool is_white(traits::int_type c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_end(traits::int_type c) {
  return traits::eq_int_type(c, traits::eof());
}

}  // namespace

std::string_view field_text(std::string_view field) {
  return field.substr(0, field.find('\0'));
}

std::ifstream open_input(const char* path) {
  return std::ifstream(path);
}

namespace {

// Appends the next token of buffer to field; false when the input ends before one starts.
bool scan_token(std::streambuf& buffer, std::string& field) {
  traits::int_type c = buffer.sgetc();
  while (!is_end(c) && is_white(c)) c = buffer.snextc();
  if (is_end(c)) return false;
  do {
    field.push_back(traits::to_char_type(c));
    c = buffer.snextc();
  } while (!is_end(c) && !is_white(c));
  return true;
}

}  // namespace

void read_token(std::istream& input, std::string& field) {
  field.clear();
  if (!input) return;
  try {
    if (!scan_token(*input.rdbuf(), field)) input.setstate(std::ios::eofbit | std::ios::failbit);
  } catch (const std::ios_base::failure&) {
    // A read error (a directory, a failing disk) ends the file where it happens.
    input.setstate(std::ios::badbit);
  }
}
