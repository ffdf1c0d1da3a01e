// The records of a set of expectations, each once, with the outcomes that they allow it, and
// sets of them by number: what the solver and the search for pinning rules work on.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "expect_file.h"
#include "expectations.h"

// A set of records, by their number. Sets of up to 128 records, as many as the page has and more,
// are held in place; larger ones on the heap.
class record_set {
 public:
  explicit record_set(std::size_t size = 0) : words_((size + 63) / 64) {
    if (words_ > IN_PLACE) heap_.resize(words_);
  }

  void add(std::size_t j) { data()[j / 64] |= std::uint64_t{1} << (j % 64); }
  void remove(std::size_t j) { data()[j / 64] &= ~(std::uint64_t{1} << (j % 64)); }
  bool has(std::size_t j) const { return (data()[j / 64] >> (j % 64) & 1) != 0; }
  record_set& operator&=(const record_set& other) {
    for (std::size_t w = 0; w < words_; ++w) data()[w] &= other.data()[w];
    return *this;
  }
  record_set& operator|=(const record_set& other) {
    for (std::size_t w = 0; w < words_; ++w) data()[w] |= other.data()[w];
    return *this;
  }
  bool empty() const {
    return std::all_of(data(), data() + words_, [](std::uint64_t w) { return w == 0; });
  }
  bool within(const record_set& other) const {
    for (std::size_t w = 0; w < words_; ++w) {
      if ((data()[w] & ~other.data()[w]) != 0) return false;
    }
    return true;
  }
  std::size_t count() const {
    std::size_t n = 0;
    for (std::size_t w = 0; w < words_; ++w) {
      for (std::uint64_t bits = data()[w]; bits != 0; bits &= bits - 1) ++n;
    }
    return n;
  }
  // The first record in this set and not in other, or none.
  std::optional<std::size_t> first_not_in(const record_set& other) const {
    for (std::size_t w = 0; w < words_; ++w) {
      const std::uint64_t left = data()[w] & ~other.data()[w];
      if (left == 0) continue;
      std::size_t bit = 0;
      while ((left >> bit & 1) == 0) ++bit;
      return w * 64 + bit;
    }
    return std::nullopt;
  }
  bool operator==(const record_set& other) const {
    return std::equal(data(), data() + words_, other.data());
  }
  // Appends the set's bits to key.
  void append_to(std::string& key) const {
    key.append(reinterpret_cast<const char*>(data()), words_ * sizeof(std::uint64_t));
  }

 private:
  static constexpr std::size_t IN_PLACE = 2;
  std::uint64_t* data() { return words_ <= IN_PLACE ? in_place_.data() : heap_.data(); }
  const std::uint64_t* data() const { return words_ <= IN_PLACE ? in_place_.data() : heap_.data(); }

  std::size_t words_;
  std::array<std::uint64_t, IN_PLACE> in_place_{};
  std::vector<std::uint64_t> heap_;
};

inline record_set operator&(record_set a, const record_set& b) {
  return a &= b;
}

// What a record is expected to get, as the outcomes allowed: bit 0 passes, bit N rule N decides.
using outcomes = unsigned;
inline constexpr outcomes ANY_RULE = 0b1110;

// The outcomes that an expectation of verdict allows.
outcomes allowed(verdict v);

// The records of the expectations, each once, with the outcomes that all its expectations allow,
// and the expectations of each.
struct merged_records {
  std::vector<const record_fields*> records;
  std::vector<outcomes> expected;
  std::vector<std::vector<std::size_t>> sources;
};

// The records of expectations, which stay the caller's, merged; none for none.
merged_records merge(const std::vector<expectation>& expectations);
