// The expectations file, read and written, its names and task; and a configuration read as the
// simulator reads its own, with its count of tokens.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "expectations.h"
#include "text_output.h"

// One line of an expectations file.
struct expectation {
  verdict expected = verdict::passes;
  record_fields fields;
  std::size_t line = 0;  // from 1
  // The comment line directly above it, after its "#" and one space, without the white space at
  // its end; empty for none. Kept to NAME_KEPT bytes, and one more where it is longer.
  std::string name;
  // Where its line stands in the file, in bytes from the file's start: from its first byte (the
  // file's first, a byte-order mark included, for line 1) to the byte after its line feed, or
  // the file's end where it has none.
  std::size_t start = 0;
  std::size_t end = 0;
};

// How much of a name a reader keeps, and shows.
constexpr std::size_t NAME_KEPT = 1024;
// How much of a file's task a reader keeps.
constexpr std::size_t TASK_KEPT = 4096;

// An expectation's name as a message shows it (shown_name), cut short with "..." past
// NAME_KEPT bytes; empty for none.
std::string name_shown(const expectation& e);

// Whether a comment, the text of a comment line after its "#", is one of those that
// packet-filter-check writes of the rules (check.cpp): --strength's "catches: ...", --compare's
// "FIRST gives V, SECOND gives W: ..." and its older "second: V", each after any spaces and tabs.
// Only its first CHECKER_HEAD bytes are looked at.
bool checker_comment(std::string_view comment);
constexpr std::size_t CHECKER_HEAD = 4096;

// An expectations file, read line by line: on each line a verdict word, then one to six fields
// as tokens, as in a packet file (white space, NUL bytes and a byte-order mark read alike); blank
// lines and lines whose first token begins with "#" are skipped, a comment line naming the
// expectation directly below it.
class expectation_reader {
 public:
  // Reads source, which stays the caller's; with none, it reads as an empty file. A field keeps at
  // most keep bytes of its text, and one more when it has more: enough to compare with any rule
  // field of up to keep bytes.
  explicit expectation_reader(std::FILE* source, std::size_t keep = SIZE_MAX)
      : source_(source), keep_(keep) {}

  // Reads the next expectation into e. False at the end of the file, or at a line that is not an
  // expectation or cannot be read, which error() then says.
  bool next(expectation& e);

  // What ended the reading: "line N: why" for a line that is not an expectation, or why the file
  // cannot be read; empty at the end of the file.
  const std::string& error() const { return error_; }

  // The file's task, so far as it is read: its comment lines before its first expectation, but
  // the one that names it, each as name_shown shows a name and followed by a line feed, the
  // blank ones left out; at most TASK_KEPT bytes of them. Empty for none.
  const std::string& task() const { return task_; }

  // How many lines have been read: once next() has given false at the end, the file's.
  std::size_t lines() const { return line_; }

  // Has each comment line that checker_comment says packet-filter-check wrote handed to hook,
  // as it is read: its line and where it stands, as an expectation's (start and end).
  void on_checker_line(
      std::function<void(std::size_t line, std::size_t start, std::size_t end)> hook) {
    checker_line_ = std::move(hook);
  }

 private:
  int peek();
  void skip_white();
  bool at_line_end();
  void read_token(std::string& text, std::size_t keep);
  void read_comment(std::size_t start);
  std::size_t position() const { return read_before_ + next_; }
  void add_to_task();
  bool read_line(expectation& e);
  bool fail(const std::string& why);

  std::FILE* source_;
  std::size_t keep_;
  std::array<char, 1 << 16> buffer_;  // left uninitialised: only buffer_[next_, end_) is read
  std::size_t next_ = 0;
  std::size_t end_ = 0;
  std::size_t read_before_ = 0;  // how many bytes of the file came before buffer_[0]
  std::size_t line_ = 0;
  bool started_ = false;
  bool ended_ = false;
  std::string name_;  // of the comment line just read, for the expectation below it
  std::string task_;
  bool expected_ = false;  // an expectation has been read
  std::string error_;
  std::function<void(std::size_t, std::size_t, std::size_t)> checker_line_;
};

// Writes e as a line of an expectations file that reads back as it: its verdict, then its
// fields up to the last that holds text (at least one), an empty one as a NUL byte.
void write_expectation(text_output& out, const expectation& e);

// A record's fields as a message shows them: up to the last that holds text (at least one), one
// space between, each as shown_bytes shows it, an empty one as empty.
std::string shown_record(const record_fields& record, std::string_view empty);

// Fills table from a configuration file, as the simulator reads its own: its first 18 tokens,
// any bytes, the missing ones empty; no file reads as an empty one. False when the file could
// not be read to its end.
bool read_configuration(std::FILE* file, rule_table& table);

// How many tokens file holds from where it stands, read as the simulator reads a configuration
// (a byte-order mark at its start is not part of one); none for no file.
std::size_t count_tokens(std::FILE* file);

// What a configuration called name says of its count of tokens, which is not the 18 that the
// rules read: "NAME holds 17 tokens: rule 3 has 5 fields, its sixth is empty", or "NAME holds 19
// tokens: the 19th and later are not read"; empty for 18.
std::string token_count_words(std::string_view name, std::size_t count);

// Reads every expectation of file (none: an empty one), handing each to each in turn; gives what
// ended the reading, as expectation_reader::error says it, empty when the file was read whole.
std::string read_expectations(std::FILE* file, std::size_t keep,
                              const std::function<void(const expectation&)>& each);
