// Reads and writes the expectations file, and reads a configuration as the simulator does.

#include "expect_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>

#include "tables.h"

namespace {

constexpr int END = -1;

// Whether c, a byte that peek gave or END, is white space.
bool is_white_byte(int c) {
  return c != END && is_white(static_cast<char>(c));
}

// A verdict word is short: a first token kept to this many bytes is not one if it is longer.
constexpr std::size_t WORD_KEPT = 32;

// A name as a message shows it, cut short with "..." past NAME_KEPT bytes.
std::string name_words(std::string_view name) {
  return name.size() > NAME_KEPT ? shown_name(name.substr(0, NAME_KEPT)) + "..." : shown_name(name);
}

// How many of a record's fields a line of it holds: up to the last that holds text, at least one.
std::size_t written_count(const record_fields& fields) {
  std::size_t count = FIELDS_PER_RECORD;
  while (count > 1 && fields[count - 1].empty()) --count;
  return count;
}

}  // namespace

// The next byte, left unread, or END at the end of the file or after a read error.
int expectation_reader::peek() {
  if (next_ == end_) {
    if (ended_ || source_ == nullptr) return END;
    read_before_ += end_;
    next_ = 0;
    end_ = std::fread(buffer_.data(), 1, buffer_.size(), source_);
    if (end_ < buffer_.size()) {
      ended_ = true;
      if (std::ferror(source_) != 0) {
        error_ = std::string("cannot be read: ") + std::strerror(errno);
        end_ = 0;
      }
    }
    if (!started_ && std::string_view(buffer_.data(), end_).substr(0, 3) == BYTE_ORDER_MARK) {
      next_ = BYTE_ORDER_MARK.size();
    }
    started_ = true;
    if (next_ == end_) return END;
  }
  return static_cast<unsigned char>(buffer_[next_]);
}

// Skips the white space of a line, up to its line feed.
void expectation_reader::skip_white() {
  for (int c = peek(); c != '\n' && is_white_byte(c); c = peek()) ++next_;
}

// After skip_white: whether the line has no more tokens. Passes over its line feed.
bool expectation_reader::at_line_end() {
  const int c = peek();
  if (c == '\n') ++next_;
  return c == '\n' || c == END;
}

// Reads a token: its text (up to a NUL), of which text keeps at most keep bytes and one more.
void expectation_reader::read_token(std::string& text, std::size_t keep) {
  text.clear();
  bool in_text = true;
  while (true) {
    const int c = peek();
    if (c == END || is_white_byte(c)) return;
    const std::string_view unread(buffer_.data() + next_, end_ - next_);
    std::size_t n = 0;
    while (n < unread.size() && !is_white(unread[n])) ++n;
    if (in_text) {
      const std::size_t nul = std::min(unread.find('\0'), n);
      const std::size_t room = keep == SIZE_MAX || text.size() > keep ? 0 : keep + 1 - text.size();
      text.append(unread.data(), keep == SIZE_MAX ? nul : std::min(nul, room));
      in_text = nul == n;
    }
    next_ += n;
  }
}

// Before the first expectation, a comment line that names none is part of the task.
void expectation_reader::add_to_task() {
  if (expected_ || name_.empty() || task_.size() >= TASK_KEPT) return;
  task_.append(name_words(name_)).append("\n");
  if (task_.size() > TASK_KEPT) task_.resize(TASK_KEPT);
  name_.clear();
}

// After the "#" that begins a comment line, which starts at start: keeps its text as the name of
// the expectation that may follow, and passes over the rest of the line, its line feed included.
void expectation_reader::read_comment(std::size_t start) {
  constexpr std::size_t RAW_KEPT = NAME_KEPT + 2;  // a space, the name kept, and one more byte
  add_to_task();
  name_.clear();
  std::string head;   // what checker_comment looks at
  bool more = false;  // text past what is kept
  while (peek() != END) {
    const std::string_view unread(buffer_.data() + next_, end_ - next_);
    const std::size_t feed = unread.find('\n');
    const std::string_view text = unread.substr(0, feed);
    const std::string_view kept = text.substr(0, RAW_KEPT - name_.size());
    name_.append(kept);
    if (checker_line_) head.append(text.substr(0, CHECKER_HEAD - head.size()));
    more = more || std::any_of(text.begin() + static_cast<std::ptrdiff_t>(kept.size()), text.end(),
                               [](char c) { return !is_white(c); });
    next_ += feed == std::string_view::npos ? unread.size() : feed + 1;
    if (feed != std::string_view::npos) break;
  }
  if (checker_line_ && checker_comment(head)) checker_line_(line_, start, position());
  if (!name_.empty() && name_.front() == ' ') name_.erase(0, 1);
  if (!more) {
    while (!name_.empty() && is_white(name_.back())) name_.pop_back();
  }
  if (name_.size() > NAME_KEPT + 1) name_.resize(NAME_KEPT + 1);
}

bool expectation_reader::fail(const std::string& why) {
  if (error_.empty()) error_ = "line " + std::to_string(line_) + ": " + why;
  ended_ = true;
  next_ = end_ = 0;
  return false;
}

// Reads the rest of a line that holds a verdict, which is read already.
bool expectation_reader::read_line(expectation& e) {
  std::size_t count = 0;
  for (std::string& field : e.fields) field.clear();
  while (skip_white(), !at_line_end()) {
    if (count == FIELDS_PER_RECORD) {
      return fail("more than " + std::to_string(FIELDS_PER_RECORD) + " fields after the verdict");
    }
    read_token(e.fields[count++], keep_);
  }
  if (count == 0) {
    return fail(std::string(verdict_word(e.expected)) + " needs one to " +
                std::to_string(FIELDS_PER_RECORD) + " fields after it");
  }
  return true;
}

bool expectation_reader::next(expectation& e) {
  if (!error_.empty()) return false;
  try {
    std::string word;
    while (peek() != END) {
      ++line_;
      const std::size_t start = line_ == 1 ? 0 : position();
      skip_white();
      if (at_line_end()) {
        add_to_task();
        name_.clear();
        continue;
      }
      if (peek() == '#') {
        ++next_;
        read_comment(start);
        continue;
      }
      read_token(word, WORD_KEPT);
      const std::optional<verdict> expected =
          word.size() <= WORD_KEPT ? verdict_named(word) : std::nullopt;
      if (!expected) {
        return fail("\"" + shown_bytes(std::string_view(word).substr(0, WORD_KEPT)) +
                    (word.size() > WORD_KEPT ? "..." : "") +
                    "\" is not a verdict: passes, blocked, blocked-by-1, blocked-by-2 or "
                    "blocked-by-3");
      }
      e.expected = *expected;
      e.line = line_;
      e.start = start;
      e.name = std::move(name_);
      name_.clear();
      expected_ = true;
      if (!read_line(e) || !error_.empty()) return false;
      e.end = position();
      return true;
    }
  } catch (const std::exception&) {  // std::bad_alloc, std::length_error
    return fail("not enough memory to read it");
  }
  return false;
}

namespace {

// Where " gives V" followed by after ends, if comment holds it at at; else npos. V is what a
// configuration gives a record: the verdict of a rule, or none.
std::size_t gives_at(std::string_view comment, std::size_t at, std::string_view after) {
  for (const verdict v :
       {verdict::passes, verdict::blocked_by_1, verdict::blocked_by_2, verdict::blocked_by_3}) {
    const std::string tail = " gives " + std::string(verdict_word(v)) + std::string(after);
    if (comment.substr(at, tail.size()) == tail) return at + tail.size();
  }
  return std::string_view::npos;
}

// Whether comment begins "FIRST gives V, SECOND gives W: ", whatever the names FIRST and SECOND.
bool compared_comment(std::string_view comment) {
  for (std::size_t first = comment.find(" gives "); first != std::string_view::npos;
       first = comment.find(" gives ", first + 1)) {
    const std::size_t second_name = gives_at(comment, first, ", ");
    if (second_name == std::string_view::npos) continue;
    for (std::size_t second = comment.find(" gives ", second_name);
         second != std::string_view::npos; second = comment.find(" gives ", second + 1)) {
      if (gives_at(comment, second, ": ") != std::string_view::npos) return true;
    }
  }
  return false;
}

}  // namespace

bool checker_comment(std::string_view comment) {
  // What the checker wrote ends before any carriage return of the line.
  comment = comment.substr(0, std::min(CHECKER_HEAD, comment.find('\r')));
  const std::string_view words =
      comment.substr(std::min(comment.find_first_not_of(" \t"), comment.size()));
  const auto begins = [&](std::string_view word) { return words.substr(0, word.size()) == word; };
  return begins("catches: ") || begins("second: ") || compared_comment(comment);
}

std::string name_shown(const expectation& e) {
  return name_words(e.name);
}

void write_expectation(text_output& out, const expectation& e) {
  out.write(verdict_word(e.expected));
  const std::size_t count = written_count(e.fields);
  for (std::size_t k = 0; k < count; ++k) {
    out.write(" ");
    out.write(e.fields[k].empty() ? std::string_view("\0", 1) : std::string_view(e.fields[k]));
  }
  out.write("\n");
}

std::string shown_record(const record_fields& record, std::string_view empty) {
  const std::size_t count = written_count(record);
  std::string shown;
  for (std::size_t k = 0; k < count; ++k) {
    if (k > 0) shown += ' ';
    shown += record[k].empty() ? std::string(empty) : shown_bytes(record[k]);
  }
  return shown;
}

bool read_configuration(std::FILE* file, rule_table& table) {
  {
    token_input input(file);
    load_fields(input, table, RULE_FIELD_COUNT);
  }
  return file == nullptr || std::ferror(file) == 0;
}

std::size_t count_tokens(std::FILE* file) {
  if (file == nullptr) return 0;
  std::size_t count = 0;
  bool in_token = false;
  const auto count_in = [&](std::string_view text) {
    for (const char c : text) {
      count += !in_token && !is_white(c) ? 1 : 0;
      in_token = !is_white(c);
    }
  };
  std::array<char, 1 << 16> buffer;  // left uninitialised: only what a read gives is looked at
  std::size_t got = 0;
  for (std::size_t n = 1; got < BYTE_ORDER_MARK.size() && n > 0; got += n) {
    n = std::fread(buffer.data() + got, 1, BYTE_ORDER_MARK.size() - got, file);
  }
  const std::string_view start(buffer.data(), got);
  if (start != BYTE_ORDER_MARK) count_in(start);
  for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), file)) > 0;) {
    count_in(std::string_view(buffer.data(), n));
  }
  return count;
}

namespace {

const std::array<std::string_view, FIELDS_PER_RECORD> ORDINALS = {"first",  "second", "third",
                                                                  "fourth", "fifth",  "sixth"};

// The rules from first (1 to 3) on, which are empty, in words.
std::string empty_rules(std::size_t first) {
  if (first == RULE_COUNT) return "rule 3 is empty";
  return first == 2 ? "rules 2 and 3 are empty" : "rules 1, 2 and 3 are empty";
}

}  // namespace

std::string token_count_words(std::string_view name, std::size_t count) {
  if (count == RULE_FIELD_COUNT) return {};
  const std::string head = std::string(name) + " holds " + std::to_string(count) +
                           (count == 1 ? " token: " : " tokens: ");
  if (count > RULE_FIELD_COUNT) return head + "the 19th and later are not read";
  const std::size_t rule = count / FIELDS_PER_RECORD + 1;
  const std::size_t fields = count % FIELDS_PER_RECORD;
  if (fields == 0) return head + empty_rules(rule);
  std::string words = head + "rule " + std::to_string(rule) + " has " + std::to_string(fields) +
                      (fields == 1 ? " field" : " fields") + ", its " +
                      std::string(ORDINALS[fields]) + " is empty";
  if (rule < RULE_COUNT) words += ", and " + empty_rules(rule + 1);
  return words;
}

std::string read_expectations(std::FILE* file, std::size_t keep,
                              const std::function<void(const expectation&)>& each) {
  expectation_reader reader(file, keep);
  expectation e;
  while (reader.next(e)) each(e);
  return reader.error();
}
