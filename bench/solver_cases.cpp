// The solver on random cases of 34 records, as many as a packet file holds, built to be hard:
// few short fields over two letters, so that records overlap, most expected to be blocked by any
// rule, some to pass and some to be blocked by a given rule, against rules whose every field is
// "q". Prints how many cases had a configuration, how many had none and how many hit the search's
// bound, and the slowest case's time. With OUT_DIR, writes the SLOWEST slowest cases there as
// expectations files, slowest_1.txt the slowest, for bench/web_page.py to time in the browsers.
// Nothing is asserted.
//   solver_cases [CASES [SEED [OUT_DIR]]]      (defaults: 2000, 1)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "expect_file.h"
#include "solver.h"
#include "tables.h"
#include "text_output.h"

namespace {

constexpr std::size_t RECORDS = 34;
constexpr std::size_t SLOWEST = 5;

struct timed_case {
  double took;  // milliseconds
  std::vector<expectation> expectations;
};

std::vector<expectation> random_case(std::mt19937& random) {
  const auto below = [&](unsigned n) { return static_cast<unsigned>(random() % n); };
  const unsigned passing = below(8);
  const unsigned columns = 1 + below(6);
  const unsigned longest = 1 + below(3);
  std::vector<expectation> expectations;
  for (std::size_t j = 0; j < RECORDS; ++j) {
    expectation e;
    e.line = j + 1;
    e.expected = j < passing ? verdict::passes : verdict::blocked;
    if (below(10) == 0) e.expected = static_cast<verdict>(2 + below(3));
    for (unsigned k = 0; k < columns; ++k) {
      const unsigned length = below(longest + 1);
      for (unsigned i = 0; i < length; ++i) e.fields[k] += "ab"[below(2)];
    }
    expectations.push_back(e);
  }
  return expectations;
}

// Writes each case as an expectations file in folder, the first as slowest_1.txt.
void write_cases(const std::string& folder, const std::vector<timed_case>& cases) {
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string path = folder + "/slowest_" + std::to_string(i + 1) + ".txt";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
      std::perror(path.c_str());
      std::exit(1);
    }
    {
      text_output out(file);
      for (const expectation& e : cases[i].expectations) write_expectation(out, e);
    }
    if (std::fclose(file) != 0) {
      std::perror(path.c_str());
      std::exit(1);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const long cases = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 2000;
  std::mt19937 random(argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : 1);
  std::size_t found = 0;
  std::size_t none = 0;
  std::size_t bounded = 0;
  std::vector<timed_case> slowest;
  for (long round = 0; round < cases; ++round) {
    rule_fields.fill("q");
    const std::vector<expectation> expectations = random_case(random);
    const auto start = std::chrono::steady_clock::now();
    const proposal p =
        solve(rule_fields, expectations, [](std::size_t i) { return std::to_string(i); });
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    slowest.push_back({took.count(), expectations});
    std::sort(slowest.begin(), slowest.end(),
              [](const timed_case& a, const timed_case& b) { return a.took > b.took; });
    if (slowest.size() > SLOWEST) slowest.pop_back();
    if (p.result == proposal::status::fewest) ++found;
    if (p.result == proposal::status::none) ++none;
    if (p.result == proposal::status::best_found || p.result == proposal::status::not_found) {
      ++bounded;
    }
  }
  std::printf(
      "%ld cases of %zu records: %zu with a configuration, %zu with none, %zu at the "
      "search's bound; the slowest took %.1f ms\n",
      cases, RECORDS, found, none, bounded, slowest.empty() ? 0.0 : slowest.front().took);
  if (argc > 3) write_cases(argv[3], slowest);
  return 0;
}
