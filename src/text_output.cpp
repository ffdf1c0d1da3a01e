// Gathered writes to an output, cut short for good at its first failure.

#include "text_output.h"

namespace {

// Writes text to out unless a write to it has failed before.
void write_whole(std::FILE* out, std::string_view text) {
  if (!text.empty() && std::ferror(out) == 0) {
    static_cast<void>(std::fwrite(text.data(), 1, text.size(), out));
  }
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
