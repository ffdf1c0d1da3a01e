// Microbenchmarks of the work inside the process, each beside a baseline that does the least
// the same job needs: loading 200 tokens against the standard library's own token reader, and
// listing a full packet table against writing the same listing as one ready-made string. Both
// listings go to /dev/null through a 64 KiB buffer, as the report does.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "filter.h"
#include "tables.h"
#include "text_output.h"

namespace {

std::string packet_text() {
  std::string text;
  for (std::size_t n = 0; n < PACKET_FIELD_COUNT; ++n) {
    text += (n % 6 == 0 ? "\n" : " ") + std::string("field") + std::to_string(n);
  }
  return text;
}

void BM_load_fields(benchmark::State& state) {
  std::string text = packet_text();
  for (auto _ : state) {
    std::FILE* source = fmemopen(text.data(), text.size(), "r");
    {
      token_input input(source);
      load_fields(input, packet_fields, PACKET_FIELD_COUNT);
    }
    std::fclose(source);
    benchmark::DoNotOptimize(packet_fields);
  }
}
BENCHMARK(BM_load_fields);

void BM_load_baseline_stream_extraction(benchmark::State& state) {
  const std::string text = packet_text();
  for (auto _ : state) {
    std::istringstream input(text);
    for (std::string& field : packet_fields) input >> field;
    benchmark::DoNotOptimize(packet_fields);
  }
}
BENCHMARK(BM_load_baseline_stream_extraction);

// A full packet table that every record of which is blocked only by the third rule, after two
// rules with long fields that fail on their last field.
void fill_tables() {
  const std::string long_field(200, 'x');
  for (std::size_t k = 0; k < RULE_FIELD_COUNT; ++k) {
    rule_fields[k] = k < 12 ? long_field + (k % 6 == 5 ? "no" : "") : "*";
  }
  for (std::string& field : packet_fields) field = long_field + "yes";
}

// /dev/null, written through a buffer of the report's size, until the benchmark ends.
class null_output {
 public:
  null_output() : file_(std::fopen("/dev/null", "w")) {
    std::setvbuf(file_, buffer_.data(), _IOFBF, buffer_.size());
  }
  null_output(const null_output&) = delete;
  null_output& operator=(const null_output&) = delete;
  ~null_output() { std::fclose(file_); }
  std::FILE* get() const { return file_; }

 private:
  std::array<char, 1 << 16> buffer_{};
  std::FILE* file_;
};

void BM_list_blocked_packets(benchmark::State& state) {
  fill_tables();
  const null_output out;
  for (auto _ : state) {
    text_output text(out.get());
    list_blocked_packets(text);
  }
}
BENCHMARK(BM_list_blocked_packets);

void BM_list_baseline_write_listing(benchmark::State& state) {
  fill_tables();
  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* listing = open_memstream(&data, &size);
  {
    text_output text(listing);
    list_blocked_packets(text);
  }
  std::fclose(listing);
  const std::string text(data, size);
  std::free(data);
  const null_output out;
  for (auto _ : state) std::fwrite(text.data(), 1, text.size(), out.get());
}
BENCHMARK(BM_list_baseline_write_listing);

}  // namespace

BENCHMARK_MAIN();
