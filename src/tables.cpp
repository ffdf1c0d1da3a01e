// The two tables and the loader that fills them from a file, token by token.

#include "tables.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string_view>

#include "text_scan.h"

std::array<std::string, RULE_FIELD_COUNT> rule_fields;
std::array<std::string, PACKET_FIELD_COUNT> packet_fields;

namespace {

// The length of the leading run of white space of s.
std::size_t white_length(std::string_view s) {
  std::size_t n = 0;
  while (n < s.size() && is_white(s[n])) ++n;
  return n;
}

}  // namespace

token_input::token_input(const char* path) : file_(std::fopen(path, "r")), source_(file_.get()) {
  // Unbuffered: each read goes from the file straight into buffer_.
  if (source_ != nullptr) static_cast<void>(std::setvbuf(source_, nullptr, _IONBF, 0));
}

token_input open_input(const char* path) {
  return token_input(path);
}

// Reads at most size characters into to. 0 at the end of the input; a read error counts as the
// end. A read that gives fewer than size characters has met one or the other, so it is the last.
std::size_t token_input::read_some(char* to, std::size_t size) {
  if (source_ == nullptr) return 0;
  const std::size_t got = std::fread(to, 1, size, source_);
  if (got < size) source_ = nullptr;
  return got;
}

// Makes sure buffer_ holds unused characters, reading more once it is used up. False at the end.
// A byte-order mark at the very start of the input is passed over: it marks the text as UTF-8
// and is not part of the first token. The first read gives the whole start of the input, since
// only its end makes a read come back short.
bool token_input::fill() {
  if (next_ == end_) {
    read_before_ += end_;
    next_ = 0;
    end_ = read_some(buffer_.data(), buffer_.size());
    if (at_start_ && std::string_view(buffer_.data(), end_).substr(0, BYTE_ORDER_MARK.size()) ==
                         BYTE_ORDER_MARK) {
      next_ = BYTE_ORDER_MARK.size();
    }
    at_start_ = false;
  }
  return next_ < end_;
}

// Reads past the characters that are white space (if white) or are not, and leaves the first
// other one unread. False when the input ends first.
bool token_input::skip_while(bool white) {
  while (fill()) {
    const std::string_view unread(buffer_.data() + next_, end_ - next_);
    next_ += white ? white_length(unread) : token_length(unread);
    if (next_ < end_) return true;
  }
  return false;
}

// Appends the token's characters to field up to the first that ends its text, and leaves that
// one unread.
void token_input::read_text(std::string& field) {
  do {
    const std::string_view unread(buffer_.data() + next_, end_ - next_);
    const std::size_t n = text_length(unread);
    if (field.size() >= buffer_.size() && field.size() + n > field.capacity()) make_room(field);
    field.append(unread.data(), n);
    next_ += n;
    if (next_ < end_) return;
  } while (fill());
}

// How many more characters the input can give at most, as far as the position of its end tells:
// none for an input that cannot seek, such as a pipe, or whose size a long cannot hold. In text
// mode the count is in bytes of the file, which is never fewer than the characters read from
// them. The input goes on from where it was (a position from ftell is one that fseek can go back
// to, in text mode too); if it cannot be put back there, it has ended.
std::size_t token_input::bytes_left() {
  const long here = source_ == nullptr ? -1 : std::ftell(source_);
  if (here < 0) return 0;
  long end = -1;
  if (std::fseek(source_, 0, SEEK_END) == 0) end = std::ftell(source_);
  if (std::fseek(source_, here, SEEK_SET) != 0) {
    source_ = nullptr;
    return 0;
  }
  if (end <= here) return 0;
  const auto left = static_cast<std::uintmax_t>(end - here);
  return static_cast<std::size_t>(std::min<std::uintmax_t>(left, SIZE_MAX));
}

// A long token whose field is full makes room in it for all the input has left (for a file, up to
// its end), so that it is copied into place once rather than through a chain of doublings, which
// would touch three times its size in memory. Where that much memory cannot be had, the field
// grows as usual; room left over is given back when the token ends.
void token_input::make_room(std::string& field) {
  try {
    const std::uintmax_t left = std::uintmax_t{end_ - next_} + bytes_left();
    const std::uintmax_t most = field.max_size() - field.size();
    field.reserve(field.size() + static_cast<std::size_t>(std::min(left, most)));
  } catch (const std::exception&) {  // std::bad_alloc, std::length_error
  }
}

void token_input::read_token(std::string& field) {
  field.clear();
  const bool ended = next_ == end_ && source_ == nullptr;  // then a read only empties the field
  try {
    if (!ended && skip_while(true)) {
      if (text_hook_) text_hook_(read_before_ + next_);
      read_text(field);
      // A token that holds a NUL is read on to its end, but nothing after the NUL is kept.
      if (next_ < end_ && buffer_[next_] == '\0') skip_while(false);
    }
  } catch (const std::exception&) {
    // No memory left for the field (std::bad_alloc, std::length_error): it keeps what it holds,
    // and the input ends here.
    source_ = nullptr;
    next_ = end_ = 0;
  }
  if (field.capacity() > 2 * field.size() + 64) field.shrink_to_fit();
}
