// Microbenchmarks of the work inside the process, each beside a baseline that does the least
// the same job needs: loading 200 tokens against the standard library's own token reader, and
// listing a full packet table against writing the same listing as one ready-made string.

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "filter.h"
#include "tables.h"

namespace {

std::string packet_text() {
  std::string text;
  for (std::size_t n = 0; n < PACKET_FIELD_COUNT; ++n) {
    text += (n % 6 == 0 ? "\n" : " ") + std::string("field") + std::to_string(n);
  }
  return text;
}

void BM_load_fields(benchmark::State& state) {
  const std::string text = packet_text();
  for (auto _ : state) {
    std::stringbuf source(text);
    token_input input(&source);
    load_fields(input, packet_fields, PACKET_FIELD_COUNT);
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

void BM_list_blocked_packets(benchmark::State& state) {
  fill_tables();
  for (auto _ : state) {
    std::ostringstream out;
    list_blocked_packets(out);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_list_blocked_packets);

void BM_list_baseline_write_listing(benchmark::State& state) {
  fill_tables();
  std::ostringstream listing;
  list_blocked_packets(listing);
  const std::string text = listing.str();
  for (auto _ : state) {
    std::ostringstream out;
    out << text;
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_list_baseline_write_listing);

}  // namespace

BENCHMARK_MAIN();
