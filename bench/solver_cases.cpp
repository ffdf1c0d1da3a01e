// The solver on random cases of 34 records, as many as a packet file holds, built to be hard:
// few short fields over two letters, so that records overlap, most expected to be blocked by any
// rule, some to pass and some to be blocked by a given rule. Prints how many cases had a
// configuration, how many had none and how many hit the search's bound, and the slowest case's
// time. Nothing is asserted.
//   solver_cases [CASES [SEED]]      (defaults: 2000, 1)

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

namespace {

constexpr std::size_t RECORDS = 34;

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

}  // namespace

int main(int argc, char** argv) {
  const long cases = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 2000;
  std::mt19937 random(argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : 1);
  std::size_t found = 0;
  std::size_t none = 0;
  std::size_t bounded = 0;
  double slowest = 0;
  for (long round = 0; round < cases; ++round) {
    rule_fields.fill("q");
    const std::vector<expectation> expectations = random_case(random);
    const auto start = std::chrono::steady_clock::now();
    const proposal p = solve(expectations, [](std::size_t i) { return std::to_string(i); });
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    slowest = std::max(slowest, took.count());
    if (p.result == proposal::status::fewest) ++found;
    if (p.result == proposal::status::none) ++none;
    if (p.result == proposal::status::best_found || p.result == proposal::status::not_found) {
      ++bounded;
    }
  }
  std::printf(
      "%ld cases of %zu records: %zu with a configuration, %zu with none, %zu at the "
      "search's bound; the slowest took %.1f ms\n",
      cases, RECORDS, found, none, bounded, slowest);
  return 0;
}
