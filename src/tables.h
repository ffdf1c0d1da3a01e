// The rule table and the packet table, their constants, and the loader that fills them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "text_scan.h"

inline constexpr std::size_t FIELDS_PER_RECORD = 6;
inline constexpr std::size_t RULE_COUNT = 3;
inline constexpr std::size_t RULE_FIELD_COUNT = RULE_COUNT * FIELDS_PER_RECORD;
inline constexpr std::size_t PACKET_FIELD_COUNT = 200;
inline constexpr const char* CONFIG_PATH = "c:\\kivconfg.txt";
inline constexpr const char* INPUT_PATH = "c:\\kivinput.txt";

// The UTF-8 byte-order mark, which Notepad writes at the start of a file it saves as UTF-8: at
// the very start of an input it is not part of the first token.
inline constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

// A file that closes itself.
struct file_closer {
  void operator()(std::FILE* file) const { static_cast<void>(std::fclose(file)); }
};
using file_ptr = std::unique_ptr<std::FILE, file_closer>;

// Three rules of six fields each; every field starts empty.
extern std::array<std::string, RULE_FIELD_COUNT> rule_fields;
// Packet records of six fields, one starting at every sixth position; every field starts empty.
extern std::array<std::string, PACKET_FIELD_COUNT> packet_fields;

// The text of a field: its characters before the first NUL, or all of them if it holds none.
inline std::string_view field_text(std::string_view field) {
  return field.substr(0, field.find('\0'));
}

// Field pos of table as it is held, NUL and all; a position past the table's end reads as an
// empty field.
template <std::size_t N>
std::string_view field_at(const std::array<std::string, N>& table, std::size_t pos) {
  return pos < N ? std::string_view(table[pos]) : std::string_view();
}

// Text read token by token through a read buffer of its own. Its end, a read error and running
// out of memory for a field all end it: every later read finds nothing. A UTF-8 byte-order mark
// at its very start is not part of its first token.
class token_input {
 public:
  // Reads source, which stays the caller's; with none, every read finds nothing.
  explicit token_input(std::FILE* source) : source_(source) {}
  // Opens path for reading as text and closes it at the end; a file that cannot be opened reads
  // as empty.
  explicit token_input(const char* path);
  token_input(const token_input&) = delete;
  token_input& operator=(const token_input&) = delete;
  token_input(token_input&&) = delete;
  token_input& operator=(token_input&&) = delete;
  ~token_input() = default;

  // Reads the next whitespace-separated token into field, which keeps only its text (what comes
  // before a NUL). Leaves field empty once the input has ended.
  void read_token(std::string& field);

  // Tells hook, as each token is read from now on, where its text starts in the input, in the
  // characters that the input gave (a byte-order mark among them).
  void on_text(std::function<void(std::size_t at)> hook) { text_hook_ = std::move(hook); }

 private:
  std::size_t read_some(char* to, std::size_t size);
  bool fill();
  bool skip_while(bool white);
  void read_text(std::string& field);
  void make_room(std::string& field);
  std::size_t bytes_left();

  file_ptr file_;
  std::FILE* source_ = nullptr;       // null once the input has ended
  std::array<char, 1 << 16> buffer_;  // left uninitialised: the input fills what it uses
  std::size_t next_ = 0;              // buffer_[next_, end_) is read and not yet used
  std::size_t end_ = 0;
  std::size_t read_before_ = 0;  // how many characters the input gave before buffer_[0]
  bool at_start_ = true;         // nothing has been read yet
  std::function<void(std::size_t)> text_hook_;
};

// Opens path for reading as text. A file that cannot be opened gives an input on which every
// read finds nothing; nothing is reported.
token_input open_input(const char* path);

// Performs count token reads from input into table[0] to table[count - 1]; a count beyond the
// table stops at its end. Fields after the input's last token are left empty.
template <std::size_t N>
void load_fields(token_input& input, std::array<std::string, N>& table, std::size_t count) {
  for (std::size_t n = 0; n < count && n < N; ++n) input.read_token(table[n]);
}
