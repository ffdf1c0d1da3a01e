// The tables and the loader: tokens, white space, NUL bytes, the byte-order mark, read errors.

#include "tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "files.h"

namespace {

using namespace std::string_literals;

template <std::size_t N>
std::array<std::string, N> load(std::FILE* source) {
  token_input input(source);
  std::array<std::string, N> table;
  load_fields(input, table, N);
  return table;
}

template <std::size_t N>
std::array<std::string, N> load(const std::string& text) {
  return load<N>(file_holding(text).get());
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
  const file_ptr text = file_holding("1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20");
  token_input input(text.get());
  std::array<std::string, RULE_FIELD_COUNT> table;
  load_fields(input, table, RULE_FIELD_COUNT);
  EXPECT_EQ(table.back(), "18");
  std::string next;
  input.read_token(next);
  EXPECT_EQ(next, "19") << "the 19th token must be left unread";

  const struct {
    std::size_t count;
    std::array<std::string, 4> expected;
    const char* next;  // what the next read gives
  } cases[] = {
      {0, {"old", "old", "old", "old"}, "a"}, {1, {"a", "old", "old", "old"}, "b"},
      {3, {"a", "b", "c", "old"}, "d"},       {4, {"a", "b", "c", "d"}, "e"},
      {100, {"a", "b", "c", "d"}, "e"},  // a count beyond the table stops at its end
  };
  for (const auto& c : cases) {
    std::array<std::string, 4> small{"old", "old", "old", "old"};
    const file_ptr more = file_holding("a b c d e f");
    token_input more_input(more.get());
    load_fields(more_input, small, c.count);
    EXPECT_EQ(small, c.expected) << c.count;
    std::string after;
    more_input.read_token(after);
    EXPECT_EQ(after, c.next) << c.count;
  }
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
  const file_ptr text = file_holding("new");
  token_input input(text.get());
  load_fields(input, table, table.size());
  EXPECT_EQ(table, (std::array<std::string, 3>{"new", "", ""}));
}

TEST(LoadFields, TokenHasNoLengthLimit) {
  const std::string token(1 << 20, 'x');
  EXPECT_EQ(load<RULE_FIELD_COUNT>(" " + token + "\nnext")[0], token);
}

// Tokens and runs of white space of every length around the 32 characters that the loader scans
// at a time, with more tokens after them, so that a token that swallowed the white space after it
// would show.
TEST(LoadFields, TokensOfAnyLengthEndAtTheirWhiteSpace) {
  const std::string white = " \t\n\v\f\r";
  const std::size_t lengths[] = {1, 16, 31, 32, 33, 34, 63, 64, 65, 95, 96, 97, 200};
  const std::size_t gaps[] = {1, 2, 6, 31, 32, 33, 64, 65};
  for (const std::size_t length : lengths) {
    for (const std::size_t gap : gaps) {
      const std::vector<std::string> expected{
          std::string(length, 'x'), "a", std::string(length + 1, 'y'), std::string(70, 'z'), "b"};
      std::string run;
      for (std::size_t i = 0; i < gap; ++i) run += white[i % white.size()];
      std::string text;
      for (const std::string& token : expected) {
        text += token;
        text += run;
      }
      EXPECT_EQ(filled(load<PACKET_FIELD_COUNT>(text)), expected)
          << "tokens of " << length << ", white space of " << gap;
    }
  }
}

// The loader reads 64 KiB at a time: tokens and runs of white space that end or start on that
// edge, or a character either side of it, and what comes after them.
TEST(LoadFields, TokensAndWhiteSpaceAcrossTheReadBufferEdge) {
  constexpr std::size_t EDGE = 1 << 16;
  struct edge_case {
    std::string text;
    std::vector<std::string> expected;
  };
  std::vector<edge_case> cases;
  const std::size_t runs[] = {1, 2, 33, 224, 4000};
  for (std::size_t end = EDGE - 2; end <= EDGE + 2; ++end) {
    const std::string token(end, 't');
    // a token that ends there
    cases.push_back({token + " next last", {token, "next", "last"}});
    cases.push_back({token + "\0 next"s, {token, "next"}});
    // a token that starts there
    const std::string before(end - 1, 'b');
    cases.push_back(
        {before + "\n" + std::string(50, 's') + " last", {before, std::string(50, 's'), "last"}});
    // a run of white space that ends there, from near and from far
    for (const std::size_t run : runs) {
      const std::string lead(end - run, 'w');
      cases.push_back({lead + std::string(run, ' ') + "next last", {lead, "next", "last"}});
    }
    // a run of white space that ends there after a token with a NUL in it
    cases.push_back(
        {"a\0"s + std::string(end - 40, 'n') + std::string(38, '\n') + "next", {"a", "next"}});
  }
  for (const auto& c : cases) {
    // Compared as a whole, so that a failure does not print 64 KiB fields.
    EXPECT_TRUE(filled(load<PACKET_FIELD_COUNT>(c.text)) == c.expected)
        << "case of " << c.text.size() << " bytes: " << c.text.substr(c.text.size() - 20);
  }
}

// Where on_text says each token's text starts in text, as the loader fills a table of N.
template <std::size_t N>
std::vector<std::size_t> text_starts(const std::string& text, std::array<std::string, N>& table) {
  const file_ptr file = file_holding(text);
  token_input input(file.get());
  std::vector<std::size_t> starts;
  input.on_text([&](std::size_t at) { starts.push_back(at); });
  load_fields(input, table, N);
  return starts;
}

TEST(LoadFields, SaysWhereEachTokensTextStands) {
  const struct {
    std::string text;
    std::vector<std::size_t> starts;
  } cases[] = {
      {"", {}},          {"a bc\n\t d", {0, 2, 7}}, {"\xEF\xBB\xBF  a", {5}}, {"a\0b c"s, {0, 4}},
      {"\0 x"s, {0, 2}},
  };
  for (const auto& c : cases) {
    std::array<std::string, 6> table;
    EXPECT_EQ(text_starts(c.text, table), c.starts) << testing::PrintToString(c.text);
  }
  // Each field's text is the input's own from there, across the end of a read and past the last
  // field that the table holds.
  constexpr std::size_t EDGE = 1 << 16;
  for (std::size_t at = EDGE - 3; at <= EDGE + 3; ++at) {
    const std::string text = std::string(at, 'a') + " bb\0cc "s + std::string(EDGE, 'd') + " e f";
    std::array<std::string, 3> table;
    const std::vector<std::size_t> starts = text_starts(text, table);
    ASSERT_EQ(starts.size(), table.size());
    for (std::size_t k = 0; k < table.size(); ++k) {
      EXPECT_EQ(text.compare(starts[k], table[k].size(), table[k]), 0) << at << " field " << k;
    }
  }
}

TEST(LoadFields, KeepsOnlyTheTextBeforeTheFirstNul) {
  // Long runs cross the loader's read buffer at every offset that matters; what follows a NUL is
  // read past but never kept, and the tokens after it stay where they are.
  const std::string nuls(3 << 20, '\0');
  const std::string xs((1 << 20) + 7, 'x');
  struct nul_case {
    std::string text;
    std::vector<std::string> expected;
  };
  std::vector<nul_case> cases = {
      {"a\0b c"s, {"a", "c"}},
      {"\0hidden next"s, {"", "next"}},
      {"A" + nuls + " B", {"A", "B"}},
      {nuls + "\n" + nuls + "tail x", {"", "", "x"}},
      {xs + nuls + "y" + xs + " z", {xs, "z"}},
      {xs + "\0"s + xs + "\r\n" + xs, {xs, xs}},
  };
  // A 100-character token with its NUL before, on and after the 32 characters that the loader
  // scans at a time, between other tokens: the search for its end goes forward from the NUL.
  const std::size_t nul_at[] = {1, 31, 32, 33, 40, 63, 64, 65, 96, 99};
  for (const std::size_t at : nul_at) {
    nul_case c{"r1 r2 " + std::string(at, 'x') + '\0' + std::string(99 - at, 'y'),
               {"r1", "r2", std::string(at, 'x')}};
    for (int n = 4; n <= 18; ++n) {
      c.text += " r" + std::to_string(n);
      c.expected.push_back("r" + std::to_string(n));
    }
    cases.push_back(c);
  }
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

TEST(LoadFields, ByteOrderMarkAtTheVeryStartIsNotText) {
  const std::string mark = "\xEF\xBB\xBF";
  struct mark_case {
    std::string text;
    std::vector<std::string> expected;
  };
  std::vector<mark_case> cases = {
      {mark + "TCP 10.0.0.1\r\n", {"TCP", "10.0.0.1"}},
      {mark + "\r\n  a", {"a"}},
      {mark, {}},
      {mark + mark + "x", {mark + "x"}},  // a second mark is text
      {" " + mark + "x", {mark + "x"}},   // and so is one after the start
      {"a " + mark + "b", {"a", mark + "b"}},
      {"\xEF\xBB", {"\xEF\xBB"}},  // part of a mark is text
      {"\xEF\xBB\xBE", {"\xEF\xBB\xBE"}},
      {"\xBB\xBF", {"\xBB\xBF"}},
  };
  // A mark at the start of a later read of the 64 KiB buffer, or a byte either side of it, or on
  // another power-of-two edge, is text as well: after a token, and after nothing but white space.
  const std::size_t edges[] = {4095, 4096, 4097, 65535, 65536, 65537, 131071, 131072, 131073};
  for (const std::size_t at : edges) {
    const std::string token(at - 1, 't');
    std::string after_token = token;
    after_token.append(" ").append(mark).append("x");
    cases.push_back({after_token, {token, mark + "x"}});
    cases.push_back({std::string(at, '\n').append(mark).append("x"), {mark + "x"}});
  }
  for (const auto& c : cases) {
    const std::string shown = c.text.substr(c.text.size() > 20 ? c.text.size() - 20 : 0);
    // Compared as a whole, so that a failure does not print 64 KiB fields.
    EXPECT_TRUE(filled(load<PACKET_FIELD_COUNT>(c.text)) == c.expected)
        << "case of " << c.text.size() << " bytes: " << shown;
#ifdef PACKET_FILTER_TEST_STREAMS
    scripted_file slow(c.text);
    slow.per_read = 1;
    EXPECT_TRUE(filled(load<PACKET_FIELD_COUNT>(slow.open("r").get())) == c.expected)
        << "case of " << c.text.size() << " bytes: " << shown << ", one character a read";
#endif
  }
}

TEST(LoadFields, ReadErrorEndsTheInput) {
#ifndef PACKET_FILTER_TEST_STREAMS
  GTEST_SKIP() << "needs streams whose reads can be made to fail";
#else
  const struct {
    std::string text;
    std::vector<std::string> expected;
  } cases[] = {
      {"", {}},
      {"a b ", {"a", "b"}},
      {"a bc", {"a", "bc"}},
  };
  for (const auto& c : cases) {
    scripted_file failing(c.text);
    failing.read_fails = true;
    EXPECT_EQ(filled(load<PACKET_FIELD_COUNT>(failing.open("r").get())), c.expected) << c.text;
  }
#endif
}

TEST(LoadFields, ReadsFromAStreamThatGivesOneCharacterAtATime) {
#ifndef PACKET_FILTER_TEST_STREAMS
  GTEST_SKIP() << "needs streams that give one character a read";
#else
  scripted_file slow(" \r\nab\tc\0d \xff\n\n"s);
  slow.per_read = 1;
  EXPECT_EQ(filled(load<PACKET_FIELD_COUNT>(slow.open("r").get())),
            (std::vector<std::string>{"ab", "c", "\xff"}));
#endif
}

// Room reserved for a long token must be capped at what a string can hold, or the cap is lost in a
// narrower size type, even when the input claims to end further away than any file could.
TEST(LoadFields, LongTokenLoadsWhenTheInputClaimsToBeBoundless) {
#if !defined(PACKET_FILTER_TEST_STREAMS) || defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "needs streams whose end can be set, and no AddressSanitizer, which ends the "
                  "process on an allocation of that size";
#else
  const std::string token((1 << 20) + 7, 'x');
  scripted_file boundless(token + " next");
  boundless.per_read = 4096;
  boundless.boundless = true;
  EXPECT_EQ(filled(load<RULE_FIELD_COUNT>(boundless.open("r").get())),
            (std::vector<std::string>{token, "next"}));
#endif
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
  // The long token makes the loader look ahead for the end of the file; the tokens after it must
  // still come from where it left off, in text mode too.
  const std::string token((1 << 18) + 3, 'y');
  const std::string text = "TCP 10.0.0.1\r\n\r\n80 *\r\n" + token + "\r\nlast\r\n";
  {
    const file_ptr file(std::fopen(path.c_str(), "wb"));
    ASSERT_TRUE(file);
    ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), file.get()), text.size());
  }
  {
    token_input input = open_input(path.c_str());
    std::array<std::string, PACKET_FIELD_COUNT> table;
    load_fields(input, table, table.size());
    EXPECT_TRUE(filled(table) ==
                (std::vector<std::string>{"TCP", "10.0.0.1", "80", "*", token, "last"}));
  }  // closed here: Windows removes no open file
  EXPECT_EQ(std::remove(path.c_str()), 0);
}

// Once a read has met the end of a file, the input has ended for good: text that the file gains
// later (or a terminal gives after its end of file) is never read, and no read is asked for.
// Writes text at the end of file, and flushes it there for any reader.
void append(std::FILE* file, const std::string& text) {
  ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), file), text.size());
  ASSERT_EQ(std::fflush(file), 0);
}

TEST(OpenInput, EndedInputIsNotReadAgain) {
  const std::string path = testing::TempDir() + "packet_filter_growing.txt";
  file_ptr writer(std::fopen(path.c_str(), "wb"));
  ASSERT_TRUE(writer);
  append(writer.get(), "a b");
  {
    token_input input = open_input(path.c_str());
    std::array<std::string, 2> first;
    load_fields(input, first, first.size());
    EXPECT_EQ(first, (std::array<std::string, 2>{"a", "b"}));
    append(writer.get(), " late\nlater");
    std::array<std::string, 3> rest{"old", "old", "old"};
    load_fields(input, rest, rest.size());
    EXPECT_EQ(rest, (std::array<std::string, 3>{"", "", ""}));
  }
  writer.reset();  // closed first: Windows removes no open file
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
