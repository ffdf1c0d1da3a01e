#include "tables.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <exception>
#include <streambuf>
#include <string_view>

std::array<std::string, RULE_FIELD_COUNT> rule_fields;
std::array<std::string, PACKET_FIELD_COUNT> packet_fields;

namespace {

using traits = std::char_traits<char>;

// The six white-space characters, whatever the locale says: space, and tab to carriage return
// (9 to 13). Two comparisons, so that any_white can check many characters at once.
bool is_white(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u == ' ' || static_cast<unsigned char>(u - '\t') <= '\r' - '\t';
}

constexpr std::size_t BLOCK = 32;

// Whether any of the BLOCK characters at p is white space; the compiler checks them all at once
// with vector instructions.
bool any_white(const char* p) {
  unsigned char any = 0;
  for (std::size_t i = 0; i < BLOCK; ++i) any |= static_cast<unsigned char>(is_white(p[i]));
  return any != 0;
}

// The length of the leading run of characters that are white space (if white) or are not.
std::size_t run_length(std::string_view run, bool white) {
  std::size_t n = 0;
  if (!white) {
    while (run.size() - n >= BLOCK && !any_white(run.data() + n)) n += BLOCK;
  }
  while (n < run.size() && is_white(run[n]) == white) ++n;
  return n;
}

// Reads a stream buffer's characters in place, a buffered run at a time, rather than one call
// per character.
class get_area : public std::streambuf {
 public:
  // The characters that buffer has read ahead and not handed out, refilling it first when none
  // are left. Empty at the end of the input, and for a buffer that does not read ahead.
  static std::string_view unread(std::streambuf& buffer) {
    if (traits::eq_int_type(buffer.sgetc(), traits::eof())) return {};
    const char* next = (buffer.*&get_area::gptr)();
    const std::ptrdiff_t size = (buffer.*&get_area::egptr)() - next;
    return {next, static_cast<std::size_t>(std::min<std::ptrdiff_t>(size, INT_MAX))};
  }

  // Hands out the first n characters of unread(buffer), which holds at most INT_MAX.
  static void consume(std::streambuf& buffer, std::size_t n) {
    (buffer.*&get_area::gbump)(static_cast<int>(n));
  }
};

// A token that runs on past what the buffer has read ahead makes room in its field for all the
// input has left (for a file, up to its end), so that a long token is copied into place once
// rather than through a chain of doublings, which would touch three times its size in memory.
// Where that much memory cannot be had, the field grows as usual; room left over is given back
// when the token ends.
void make_room(std::streambuf& buffer, std::string& field) {
  const std::streamsize left = buffer.in_avail();
  if (left <= 0) return;
  try {
    field.reserve(field.size() + static_cast<std::size_t>(left));
  } catch (const std::exception&) {  // std::bad_alloc, std::length_error
  }
}

// Reads past the characters that are white space (if white) or are not (if not), appending
// them to field when it is given, and leaves the first other character unread. False when the
// input ends first.
bool read_while(std::streambuf& buffer, bool white, std::string* field) {
  for (;;) {
    const std::string_view run = get_area::unread(buffer);
    if (run.empty()) {
      // The end of the input, or a buffer that hands out one character at a time.
      const traits::int_type c = buffer.sgetc();
      if (traits::eq_int_type(c, traits::eof())) return false;
      if (is_white(traits::to_char_type(c)) != white) return true;
      if (field != nullptr) field->push_back(traits::to_char_type(c));
      buffer.sbumpc();
      continue;
    }
    const std::size_t n = run_length(run, white);
    if (field != nullptr) field->append(run.data(), n);
    get_area::consume(buffer, n);
    if (n < run.size()) return true;
    if (field != nullptr) make_room(buffer, *field);
  }
}

}  // namespace

std::string_view field_text(std::string_view field) {
  return field.substr(0, field.find('\0'));
}

input_file::input_file(const char* path) : std::istream(nullptr) {
  file_.pubsetbuf(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  rdbuf(&file_);
  if (file_.open(path, std::ios::in) == nullptr) setstate(std::ios::failbit);
}

input_file open_input(const char* path) {
  return input_file(path);
}

void read_token(std::istream& input, std::string& field) {
  field.clear();
  if (!input) return;
  try {
    std::streambuf& buffer = *input.rdbuf();
    if (!read_while(buffer, true, nullptr)) {
      input.setstate(std::ios::eofbit | std::ios::failbit);
      return;
    }
    read_while(buffer, false, &field);
    if (field.capacity() > 2 * field.size() + 64) field.shrink_to_fit();
  } catch (const std::ios_base::failure&) {
    // A read error (a directory, a failing disk) ends the file where it happens.
    input.setstate(std::ios::badbit);
  }
}
