#include "tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace std::string_literals;

template <std::size_t N>
std::array<std::string, N> load(std::streambuf& source) {
  token_input input(&source);
  std::array<std::string, N> table;
  load_fields(input, table, N);
  return table;
}

template <std::size_t N>
std::array<std::string, N> load(const std::string& text) {
  std::stringbuf source(text);
  return load<N>(source);
}

template <std::size_t N>
std::vector<std::string> filled(const std::array<std::string, N>& table) {
  std::vector<std::string> fields;
  std::copy_if(table.begin(), table.end(), std::back_inserter(fields),
               [](const std::string& field) { return !field.empty(); });
  return fields;
}

TEST(LoadFields, AnyWhiteSpaceLayoutGivesTheSameTable) {
  const auto expected = load<RULE_FIELD_COUNT>("a b c d e f\ng h i j k l\nm n o p q r\n");
  const std::string layouts[] = {
      "a b c d e f g h i j k l m n o p q r",
      "a\tb\tc\td\te\tf\r\ng\th\ti\tj\tk\tl\r\nm\tn\to\tp\tq\tr\r\n",
      "\n\n  a b c\nd e f g\nh i j k l m n\no p q r",
      "a\vb\fc\rd\ne\tf g h i j k l m n o p q r\v\f\r\n\t ",
      "a b c d e f\n\ng h i j k l\n\nm n o p q r s t u",
  };
  for (const std::string& text : layouts) EXPECT_EQ(load<RULE_FIELD_COUNT>(text), expected) << text;
}

TEST(LoadFields, ShortInputLeavesTheRestEmpty) {
  const struct {
    std::string text;
    std::vector<std::string> expected;
  } cases[] = {
      {"", {}},
      {" \r\n\t ", {}},
      {"one", {"one"}},
      {"a b c d e f g", {"a", "b", "c", "d", "e", "f", "g"}},
  };
  for (const auto& c : cases) {
    const auto table = load<PACKET_FIELD_COUNT>(c.text);
    const std::vector<std::string> prefix(table.begin(), table.begin() + c.expected.size());
    EXPECT_EQ(prefix, c.expected) << c.text;
    EXPECT_EQ(filled(table).size(), c.expected.size()) << c.text;
  }
}

TEST(LoadFields, ReadsNoMoreThanCountTokens) {
  std::stringbuf text("1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20");
  token_input input(&text);
  std::array<std::string, RULE_FIELD_COUNT> table;
  load_fields(input, table, RULE_FIELD_COUNT);
  EXPECT_EQ(table.back(), "18");
  std::string next;
  input.read_token(next);
  EXPECT_EQ(next, "19") << "the 19th token must be left unread";

  std::array<std::string, 4> small;
  std::stringbuf more("a b c d e f");
  token_input more_input(&more);
  load_fields(more_input, small, 100);
  EXPECT_EQ(filled(small), (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST(LoadFields, OnlySixCharactersAreWhiteSpace) {
  // NUL, DEL, bytes above 0x7f (NEL 0x85, NBSP 0xa0, 0xff) and the other control bytes are
  // ordinary token bytes, whatever the locale says.
  const std::string text = "a\0b \x85\xa0\xff \x1f\x7f x\x01y\n\xc3\xa9t\xc3\xa9"s;
  EXPECT_EQ(
      filled(load<PACKET_FIELD_COUNT>(text)),
      (std::vector<std::string>{"a", "\x85\xa0\xff", "\x1f\x7f", "x\x01y", "\xc3\xa9t\xc3\xa9"}));
}

TEST(LoadFields, EveryFieldIsOverwritten) {
  std::array<std::string, 3> table{"old", "old", "old"};
  std::stringbuf text("new");
  token_input input(&text);
  load_fields(input, table, table.size());
  EXPECT_EQ(table, (std::array<std::string, 3>{"new", "", ""}));
}

TEST(LoadFields, TokenHasNoLengthLimit) {
  const std::string token(1 << 20, 'x');
  EXPECT_EQ(load<RULE_FIELD_COUNT>(" " + token + "\nnext")[0], token);
}

TEST(LoadFields, KeepsOnlyTheTextBeforeTheFirstNul) {
  // Long runs cross the loader's read buffer at every offset that matters; what follows a NUL is
  // read past but never kept, and the tokens after it stay where they are.
  const std::string nuls(3 << 20, '\0');
  const std::string xs((1 << 20) + 7, 'x');
  const struct {
    std::string text;
    std::vector<std::string> expected;
  } cases[] = {
      {"a\0b c"s, {"a", "c"}},
      {"\0hidden next"s, {"", "next"}},
      {"A" + nuls + " B", {"A", "B"}},
      {nuls + "\n" + nuls + "tail x", {"", "", "x"}},
      {xs + nuls + "y" + xs + " z", {xs, "z"}},
      {xs + "\0"s + xs + "\r\n" + xs, {xs, xs}},
  };
  for (const auto& c : cases) {
    const auto table = load<PACKET_FIELD_COUNT>(c.text);
    const std::vector<std::string> prefix(table.begin(), table.begin() + c.expected.size());
    // Compared as a whole, so that a failure does not print megabytes of fields.
    EXPECT_TRUE(prefix == c.expected) << "case of " << c.text.size() << " bytes";
    EXPECT_TRUE(std::all_of(table.begin() + c.expected.size(), table.end(),
                            [](const std::string& field) { return field.empty(); }))
        << "case of " << c.text.size() << " bytes";
  }
}

// A stream buffer that hands out its text and then fails the way a file stream does on a read
// error: by throwing.
class FailingBuffer : public std::streambuf {
 public:
  explicit FailingBuffer(std::string text) : text_(std::move(text)) {
    setg(text_.data(), text_.data(), text_.data() + text_.size());
  }

 protected:
  int_type underflow() override { throw std::ios_base::failure("read error"); }

 private:
  std::string text_;
};

TEST(LoadFields, ReadErrorEndsTheInput) {
  const struct {
    std::string text;
    std::vector<std::string> expected;
  } cases[] = {
      {"", {}},
      {"a b ", {"a", "b"}},
      {"a bc", {"a", "bc"}},
  };
  for (const auto& c : cases) {
    FailingBuffer buffer(c.text);
    EXPECT_EQ(filled(load<PACKET_FIELD_COUNT>(buffer)), c.expected) << c.text;
  }
}

// A stream buffer that reads nothing ahead: it hands out its text one character per call.
class OneAtATimeBuffer : public std::streambuf {
 public:
  explicit OneAtATimeBuffer(std::string text) : text_(std::move(text)) {}

 protected:
  int_type underflow() override {
    return next_ < text_.size() ? traits_type::to_int_type(text_[next_]) : traits_type::eof();
  }
  int_type uflow() override {
    const int_type c = underflow();
    if (!traits_type::eq_int_type(c, traits_type::eof())) ++next_;
    return c;
  }

 private:
  std::string text_;
  std::size_t next_ = 0;
};

TEST(LoadFields, ReadsFromABufferThatReadsNothingAhead) {
  const std::string text = " \r\nab\tc\0d \xff\n\n"s;
  OneAtATimeBuffer buffer(text);
  EXPECT_EQ(filled(load<PACKET_FIELD_COUNT>(buffer)),
            (std::vector<std::string>{"ab", "c", "\xff"}));
}

// One that also claims to hold more input than any field could: room reserved for a long token
// must be capped at what a string can hold, or the cap is lost in a narrower size type.
class BoundlessBuffer : public OneAtATimeBuffer {
 public:
  using OneAtATimeBuffer::OneAtATimeBuffer;

 protected:
  std::streamsize showmanyc() override { return std::numeric_limits<std::streamsize>::max(); }
};

TEST(LoadFields, LongTokenLoadsWhenTheInputClaimsToBeBoundless) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "AddressSanitizer ends the process on an allocation of that size";
#endif
  const std::string token((1 << 20) + 7, 'x');
  BoundlessBuffer buffer(token + " next");
  EXPECT_EQ(filled(load<RULE_FIELD_COUNT>(buffer)), (std::vector<std::string>{token, "next"}));
}

TEST(OpenInput, MissingFileReadsAsEmpty) {
  token_input input = open_input("no such directory/c:\\kivconfg.txt");
  std::array<std::string, RULE_FIELD_COUNT> table;
  table.fill("stale");
  load_fields(input, table, table.size());
  EXPECT_TRUE(filled(table).empty());
}

TEST(OpenInput, ReadsAFileByItsPath) {
  const std::string path = testing::TempDir() + "packet_filter_input.txt";
  std::ofstream(path, std::ios::binary) << "TCP 10.0.0.1\r\n\r\n80 *\r\n";
  {
    token_input input = open_input(path.c_str());
    std::array<std::string, PACKET_FIELD_COUNT> table;
    load_fields(input, table, table.size());
    EXPECT_EQ(filled(table), (std::vector<std::string>{"TCP", "10.0.0.1", "80", "*"}));
  }  // closed here: Windows removes no open file
  EXPECT_EQ(std::remove(path.c_str()), 0);
}

TEST(FieldText, EndsAtTheFirstNul) {
  const struct {
    std::string field;
    std::string expected;
  } cases[] = {
      {"", ""}, {"abc", "abc"}, {"ab\0c"s, "ab"}, {"\0abc"s, ""}, {"a\0\0"s, "a"},
  };
  for (const auto& c : cases) EXPECT_EQ(field_text(c.field), c.expected) << c.field;
}

}  // namespace
