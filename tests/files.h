// C streams for the tests: temporary files that hold a text or collect what is written to them,
// and, with the GNU C library, streams that fail or dole out their text as a test sets them to.
#pragma once

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include "tables.h"

// A temporary file, opened for reading and writing as binary, that is removed when closed.
inline file_ptr temporary_file() {
  file_ptr file(std::tmpfile());
  if (!file) throw std::runtime_error("no temporary file");
  return file;
}

// A temporary file that holds text, to be read from its start.
inline file_ptr file_holding(const std::string& text) {
  file_ptr file = temporary_file();
  if (std::fwrite(text.data(), 1, text.size(), file.get()) != text.size()) {
    throw std::runtime_error("temporary file not written");
  }
  std::rewind(file.get());
  return file;
}

// Everything written to file so far, from its start.
inline std::string contents(std::FILE* file) {
  static_cast<void>(std::fflush(file));
  std::rewind(file);
  std::string text;
  for (int c = std::getc(file); c != EOF; c = std::getc(file)) text += static_cast<char>(c);
  return text;
}

#ifdef __GLIBC__
#define PACKET_FILTER_TEST_STREAMS 1

#include <sys/types.h>

#include <limits>

// A stream on the state of a scripted_file, which the test keeps and sets.
struct scripted_file {
  explicit scripted_file(std::string text_to_read = {}) : text(std::move(text_to_read)) {}

  std::string text;               // what reads hand out, from the start
  std::size_t per_read = 0;       // characters a read hands out at most; 0 for no limit
  bool read_fails = false;        // a read after the text has been handed out fails
  bool boundless = false;         // seeking to the end claims the largest position there is
  std::size_t write_fails = 0;    // the write with this number (from 1) fails; 0 for none
  std::string written;            // what writes have taken
  std::vector<std::size_t> ends;  // the size of written after each write that took something
  std::size_t next = 0;           // the next character of text to hand out
  std::size_t writes = 0;         // writes so far

  // A stream on this state, unbuffered, so that each read and write of the program reaches it.
  file_ptr open(const char* mode) {
    file_ptr file(fopencookie(this, mode, {&read, &write, &seek, nullptr}));
    if (!file) throw std::runtime_error("fopencookie failed");
    static_cast<void>(std::setvbuf(file.get(), nullptr, _IONBF, 0));
    return file;
  }

 private:
  static ssize_t read(void* cookie, char* to, std::size_t size) {
    auto& self = *static_cast<scripted_file*>(cookie);
    if (self.next == self.text.size()) return self.read_fails ? -1 : 0;
    std::size_t n = std::min(size, self.text.size() - self.next);
    if (self.per_read != 0) n = std::min(n, self.per_read);
    self.text.copy(to, n, self.next);
    self.next += n;
    return static_cast<ssize_t>(n);
  }
  static ssize_t write(void* cookie, const char* from, std::size_t size) {
    auto& self = *static_cast<scripted_file*>(cookie);
    if (++self.writes == self.write_fails) return 0;  // how a write tells of an error here
    self.written.append(from, size);
    self.ends.push_back(self.written.size());
    return static_cast<ssize_t>(size);
  }
  static int seek(void* cookie, off64_t* offset, int whence) {
    auto& self = *static_cast<scripted_file*>(cookie);
    if (!self.boundless) return -1;  // like a pipe
    if (whence == SEEK_SET)
      self.next = std::min(static_cast<std::size_t>(*offset), self.text.size());
    if (whence == SEEK_CUR) *offset += static_cast<off64_t>(self.next);
    if (whence == SEEK_END) *offset = std::numeric_limits<long>::max();
    return 0;
  }
};
#endif
