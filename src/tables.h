#pragma once

#include <array>
#include <cstddef>
#include <fstream>
#include <istream>
#include <string>
#include <string_view>

inline constexpr std::size_t RULE_FIELD_COUNT = 18;
inline constexpr std::size_t PACKET_FIELD_COUNT = 200;
inline constexpr std::size_t FIELDS_PER_RECORD = 6;
inline constexpr std::size_t RULE_COUNT = 3;
inline constexpr const char* CONFIG_PATH = "c:\\kivconfg.txt";
inline constexpr const char* INPUT_PATH = "c:\\kivinput.txt";

// Three rules of six fields each; every field starts empty.
extern std::array<std::string, RULE_FIELD_COUNT> rule_fields;
// Packet records of six fields, one starting at every sixth position; every field starts empty.
extern std::array<std::string, PACKET_FIELD_COUNT> packet_fields;

// The text of a field: its characters before the first NUL, or all of them if it holds none.
std::string_view field_text(std::string_view field);

// A file open for reading as text, through a read buffer larger than a file stream's own.
class input_file : public std::istream {
 public:
  // Opens path; a file that cannot be opened gives a stream on which every read fails.
  explicit input_file(const char* path);
  input_file(const input_file&) = delete;
  input_file& operator=(const input_file&) = delete;
  input_file(input_file&&) = delete;
  input_file& operator=(input_file&&) = delete;
  ~input_file() override = default;

 private:
  std::array<char, 1 << 16> buffer_;  // left uninitialised: the file fills what it uses
  std::filebuf file_;
};

// Opens path for reading as text. A file that cannot be opened gives a stream on which every
// read fails; nothing is reported.
input_file open_input(const char* path);

// Reads the next whitespace-separated token of input into field. Leaves field empty once input
// is exhausted, failed or was never open.
void read_token(std::istream& input, std::string& field);

// Performs count token reads from input into table[0] to table[count - 1]; a count beyond the
// table stops at its end. Fields after the input's last token are left empty.
template <std::size_t N>
void load_fields(std::istream& input, std::array<std::string, N>& table, std::size_t count) {
  for (std::size_t n = 0; n < count && n < N; ++n) read_token(input, table[n]);
}
