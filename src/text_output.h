// Text gathered into few large writes to an output.
#pragma once

#include <array>
#include <cstddef>
#include <cstdio>
#include <string_view>

// Text on its way to out, gathered into few large writes: the last of it is written when the
// object ends. Once a write to out has failed, nothing more is written to it, so that output that
// fails part-way is cut short and never has a hole in it.
class text_output {
 public:
  explicit text_output(std::FILE* out) : out_(out) {}
  text_output(const text_output&) = delete;
  text_output& operator=(const text_output&) = delete;
  text_output(text_output&&) = delete;
  text_output& operator=(text_output&&) = delete;
  ~text_output() { flush(); }

  void write(std::string_view text) {
    if (text.size() > gathered_.size() - used_) {
      write_long(text);
    } else {
      text.copy(gathered_.data() + used_, text.size());
      used_ += text.size();
    }
  }

 private:
  void write_long(std::string_view text);
  void flush();

  std::FILE* out_;
  std::array<char, 4096> gathered_;  // left uninitialised: only gathered_[0, used_) is read
  std::size_t used_ = 0;
};
