// Reads arbitrary bytes as an expectations file and checks what is read against the plain model
// of the format in expectations_model.h, the names of the expectations included. Every expectation
// read must be written back as a line that reads as it, and a reader that keeps few bytes of a
// field must keep a prefix of each, one byte longer than it keeps where the field is longer.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "expect_file.h"
#include "expectations.h"
#include "expectations_model.h"
#include "memory_input.h"
#include "text_output.h"

namespace {

// What the reader reads, keeping at most keep bytes of a field (and one more).
model_reading reader_reads(std::string_view text, std::size_t keep) {
  std::string bytes(text);
  memory_input source(bytes);
  expectation_reader reader(source.file, keep);
  model_reading read;
  expectation e;
  while (reader.next(e)) read.expectations.push_back(e);
  if (!reader.error().empty()) {
    check(reader.error().rfind("line ", 0) == 0);
    read.error_line = std::stoul(reader.error().substr(5));
  }
  return read;
}

// e as written by write_expectation and read back.
expectation written_and_read(const expectation& e) {
  std::string line;
  {
    std::FILE* out = fopencookie(&line, "w",
                                 {nullptr,
                                  [](void* to, const char* bytes, std::size_t size) -> ssize_t {
                                    static_cast<std::string*>(to)->append(bytes, size);
                                    return static_cast<ssize_t>(size);
                                  },
                                  nullptr, nullptr});
    check(out != nullptr);
    {
      text_output text(out);
      write_expectation(text, e);
    }
    static_cast<void>(std::fclose(out));
  }
  const model_reading back = reader_reads(line, SIZE_MAX);
  check(back.error_line == 0 && back.expectations.size() == 1);
  return back.expectations.front();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const model_reading expected = model(text);
  const model_reading read = reader_reads(text, SIZE_MAX);
  check(read.error_line == expected.error_line);
  check(read.expectations.size() == expected.expectations.size());
  for (std::size_t i = 0; i < read.expectations.size(); ++i) {
    const expectation& e = read.expectations[i];
    check(e.line == expected.expectations[i].line);
    check(e.expected == expected.expectations[i].expected);
    check(e.fields == expected.expectations[i].fields);
    check(e.name == expected.expectations[i].name);
    const expectation back = written_and_read(e);
    check(back.expected == e.expected && back.fields == e.fields);
  }
  constexpr std::size_t KEEP = 3;
  const model_reading cut = reader_reads(text, KEEP);
  check(cut.error_line == expected.error_line);
  check(cut.expectations.size() == expected.expectations.size());
  for (std::size_t i = 0; i < cut.expectations.size(); ++i) {
    for (std::size_t k = 0; k < FIELDS_PER_RECORD; ++k) {
      const std::string& whole = expected.expectations[i].fields[k];
      check(cut.expectations[i].fields[k] == whole.substr(0, KEEP + 1));
    }
  }
  return 0;
}
