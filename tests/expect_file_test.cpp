// The expectations file's reader and writer, against the plain model of the format.

#include "expect_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "expectations.h"
#include "expectations_model.h"
#include "files.h"
#include "text_output.h"

namespace {

using namespace std::string_literals;

// An expectation as "LINE VERDICT FIELD|FIELD|...", and " (NAME)" where it has a name.
std::string line_of(const expectation& e) {
  std::string line = std::to_string(e.line) + " " + std::string(verdict_word(e.expected)) + " ";
  for (std::size_t k = 0; k < e.fields.size(); ++k) line += (k == 0 ? "" : "|") + e.fields[k];
  return e.name.empty() ? line : line + " (" + e.name + ")";
}

// The expectations of a file's text, as line_of has them, and what ended it.
struct read_back {
  std::vector<std::string> lines;
  std::string error;
};

// A read of the file takes this many bytes.
constexpr std::size_t READ_SIZE = 1 << 16;

read_back read_all(const std::string& text, std::size_t keep = SIZE_MAX) {
  const file_ptr file = file_holding(text);
  expectation_reader reader(file.get(), keep);
  read_back got;
  expectation e;
  while (reader.next(e)) {
    got.lines.push_back(line_of(e));
  }
  got.error = reader.error();
  return got;
}

TEST(ExpectationReader, ReadsEachLineAsAVerdictAndUpToSixFields) {
  const struct {
    std::string text;
    std::vector<std::string> lines;
    std::string error;
  } cases[] = {
      {"", {}, ""},
      {"passes a\n", {"1 passes a|||||"}, ""},
      {"blocked a b c d e f", {"1 blocked a|b|c|d|e|f"}, ""},
      {"blocked-by-1 a\nblocked-by-2 b\nblocked-by-3 c\n",
       {"1 blocked-by-1 a|||||", "2 blocked-by-2 b|||||", "3 blocked-by-3 c|||||"},
       ""},
      // blank lines, comments and every kind of white space; CR LF line ends
      {"\n  \t\n# a comment passes x\n#\n\tpasses \x0b a\x0c b \r\n\r\n", {"5 passes a|b||||"}, ""},
      {"passes a\r\n#x\r\nblocked b\r\n", {"1 passes a|||||", "3 blocked b||||| (x)"}, ""},
      // the comment line directly above an expectation names it: after its "#" and one space,
      // without the white space at its end; the nearest one, and none past a blank line
      {"# SSH to the server is blocked\nblocked-by-1 TCP\npasses UDP\n",
       {"2 blocked-by-1 TCP||||| (SSH to the server is blocked)", "3 passes UDP|||||"},
       ""},
      {"#  two spaces, a tab \t\r\n passes a", {"2 passes a||||| ( two spaces, a tab)"}, ""},
      {"# first\n\t#second\npasses a\n# gone\n\npasses b\n# last",
       {"3 passes a||||| (second)", "6 passes b|||||"},
       ""},
      {"#\xff\0 x#\npasses a"s, {"2 passes a||||| (\xff\0 x#)"s}, ""},
      // a byte-order mark at the very start only; any other byte is part of a token
      {"\xEF\xBB\xBFpasses \xEF\xBB\xBFx \xff*\x01", {"1 passes \xEF\xBB\xBFx|\xff*\x01||||"}, ""},
      // a NUL ends what a token keeps, the verdict's too
      {"passes a\0b c\0\0 \0\n"s, {"1 passes a|c||||"}, ""},
      {"blocked\0xyz a\n"s, {"1 blocked a|||||"}, ""},
      // errors name their line, and what was read before them stays read
      {"passes a\npass a\n",
       {"1 passes a|||||"},
       "line 2: \"pass\" is not a verdict: passes, blocked, blocked-by-1, blocked-by-2 or "
       "blocked-by-3"},
      {"Passes a",
       {},
       "line 1: \"Passes\" is not a verdict: passes, blocked, blocked-by-1, "
       "blocked-by-2 or blocked-by-3"},
      {"\n\nblocked a b c d e f g\n", {}, "line 3: more than 6 fields after the verdict"},
      {"passes\n", {}, "line 1: passes needs one to 6 fields after it"},
      {"blocked-by-2 \r\npasses a", {}, "line 1: blocked-by-2 needs one to 6 fields after it"},
      {"\0 a\n"s,
       {},
       "line 1: \"\" is not a verdict: passes, blocked, blocked-by-1, "
       "blocked-by-2 or blocked-by-3"},
  };
  for (const auto& c : cases) {
    const read_back got = read_all(c.text);
    EXPECT_EQ(got.lines, c.lines) << c.text;
    EXPECT_EQ(got.error, c.error) << c.text;
  }
}

TEST(ExpectationReader, TheCommentsBeforeTheFirstExpectationAreTheTask) {
  const struct {
    std::string text;
    std::string task;
  } cases[] = {
      {"", ""},
      {"passes a\n# after\n\npasses b\n", ""},
      // the comment that names the first expectation is its name, not the task
      {"# Exercise 3: protect the server\n#  write the rules \r\n\n#\n# its name\npasses a\n",
       "Exercise 3: protect the server\n write the rules\n"},
      {"\t# a tab \xff\x1b\n\n# two\n\npasses a", "a tab \\xFF\\x1B\ntwo\n"},
  };
  for (const auto& c : cases) {
    const file_ptr file = file_holding(c.text);
    expectation_reader reader(file.get());
    expectation e;
    while (reader.next(e)) {
    }
    EXPECT_EQ(reader.task(), c.task) << c.text;
  }
  // A long task is kept to TASK_KEPT bytes.
  std::string many;
  for (int n = 0; n < 100; ++n) many += "# " + std::string(100, 'x') + "\n";
  const file_ptr file = file_holding(many + "\npasses a\n");
  expectation_reader reader(file.get());
  expectation e;
  while (reader.next(e)) {
  }
  EXPECT_EQ(reader.task().size(), TASK_KEPT);
}

TEST(ExpectationReader, LongLinesAreReadInBoundedPieces) {
  const std::string field(200000, 'f');
  // A field past keep is kept to keep bytes and one more; one within it whole.
  const read_back cut = read_all("passes " + field + " ab\n", 10);
  ASSERT_EQ(cut.lines.size(), 1U);
  EXPECT_EQ(cut.lines[0], "1 passes " + field.substr(0, 11) + "|ab||||");
  const read_back whole = read_all("blocked " + field + "\n");
  EXPECT_EQ(whole.lines, std::vector<std::string>{"1 blocked " + field + "|||||"});
  // A long comment, and a long word that is no verdict, shown cut short.
  // A long name is kept to NAME_KEPT bytes and one more.
  EXPECT_EQ(read_all("#" + field + "\npasses a").lines,
            std::vector<std::string>{"2 passes a||||| (" + field.substr(0, NAME_KEPT + 1) + ")"});
  EXPECT_EQ(read_all("# " + field.substr(0, NAME_KEPT) + "  \t" + std::string(READ_SIZE, ' ') +
                     "\npasses a")
                .lines,
            std::vector<std::string>{"2 passes a||||| (" + field.substr(0, NAME_KEPT) + ")"});
  EXPECT_EQ(read_all(field + " a").error,
            "line 1: \"" + field.substr(0, 32) +
                "...\" is not a verdict: passes, blocked, blocked-by-1, blocked-by-2 or "
                "blocked-by-3");
}

// What the reader and the model each read of text: the expectations as read_all has them, and
// the line of the error that ends them ("line N:" of the reader's error), or 0.
std::pair<std::vector<std::string>, std::size_t> as_read(const read_back& got) {
  return {got.lines, got.error.empty() ? 0 : std::stoul(got.error.substr(5))};
}

std::pair<std::vector<std::string>, std::size_t> as_modelled(const std::string& text) {
  const model_reading modelled = model(text);
  std::vector<std::string> lines(modelled.expectations.size());
  std::transform(modelled.expectations.begin(), modelled.expectations.end(), lines.begin(),
                 line_of);
  return {lines, modelled.error_line};
}

TEST(ExpectationReader, EachByteIsWhiteSpaceOrPartOfATokenAsInTheInputFiles) {
  for (int c = 0; c < 256; ++c) {
    // The byte (at each "@") within a field and within a verdict; at the start of a field, as a
    // field of its own at a line's end, and before a line's verdict. Where it is no white space,
    // a verdict that holds it is an error.
    for (std::string text : {"passes a@b c\nblocked@d\n", "passes @e @\n@passes f\n"}) {
      std::replace(text.begin(), text.end(), '@', static_cast<char>(c));
      EXPECT_EQ(as_read(read_all(text)), as_modelled(text)) << "byte " << c;
    }
  }
}

TEST(ExpectationReader, ReadsEachKindOfLineAcrossTheEndOfARead) {
  const std::string lines[] = {
      "# a comment that passes x\n",
      "#  a name \t\r\n",
      "  \t \r\n",
      "blocked-by-2 ab cd\n",
      "passes a b c d e f\r\n",
      "passes ab\0cd\0 ef\n"s,
      "passes \xEF\xBB\xBFx\n",
      "pass a\n",
      "blocked a b c d e f g\n",
      "passes\n",
      "#" + std::string(READ_SIZE + 10, 'c') + "\n",
  };
  // Each line, followed by another, and last in the file, with and without its line feed and with
  // blanks after it; a comment line before it, so that the end of a read falls at each of its
  // bytes, before and after them.
  for (const std::string& line : lines) {
    const std::string unended = line.substr(0, line.size() - 1);
    for (const std::string& tail :
         {line + "blocked end\n", line, unended, line + "  \t", unended + " \r "}) {
      for (std::size_t at = 0; at <= std::min<std::size_t>(tail.size(), 40); ++at) {
        const std::string text = "#" + std::string(READ_SIZE - at - 2, 'f') + "\n" + tail;
        EXPECT_EQ(as_read(read_all(text)), as_modelled(text))
            << "the read ends " << at << " bytes into " << testing::PrintToString(tail);
      }
    }
  }
}

// Where each expectation and each comment line that the checker wrote stand in text: "L:S-E"
// for an expectation on line L from byte S to byte E, "#L:S-E" for such a comment line, in the
// order read; then "lines N", the count of lines read.
std::vector<std::string> places_of(const std::string& text) {
  const file_ptr file = file_holding(text);
  expectation_reader reader(file.get());
  std::vector<std::string> places;
  const auto place = [&](const std::string& mark, std::size_t line, std::size_t start,
                         std::size_t end) {
    places.push_back(mark + std::to_string(line) + ":" + std::to_string(start) + "-" +
                     std::to_string(end));
  };
  reader.on_checker_line(
      [&](std::size_t line, std::size_t start, std::size_t end) { place("#", line, start, end); });
  expectation e;
  while (reader.next(e)) place("", e.line, e.start, e.end);
  places.push_back("lines " + std::to_string(reader.lines()));
  return places;
}

TEST(ExpectationReader, SaysWhereEachExpectationAndEachLineOfTheCheckerStands) {
  const std::string far = std::string(READ_SIZE - 3, '#') + "\n";  // ends 2 bytes before a read's
  const std::string far_end = std::to_string(far.size());
  const struct {
    std::string text;
    std::vector<std::string> places;
  } cases[] = {
      {"", {"lines 0"}},
      {"passes a", {"1:0-8", "lines 1"}},
      {"passes a\n\n  blocked b \r\n", {"1:0-9", "3:10-24", "lines 3"}},
      // A byte-order mark belongs to the first line; the teacher's comments are not the checker's.
      {"\xEF\xBB\xBFpasses a\n# a name\npasses b\n", {"1:0-12", "3:21-30", "lines 3"}},
      {"# catches: rule 1, field 2 cut to A\npasses A\n", {"#1:0-36", "2:36-45", "lines 2"}},
      {"  #\tsecond: passes\n# a.txt gives passes, b c gives blocked-by-3: x\n",
       {"#1:0-19", "#2:19-67", "lines 2"}},
      {"# gives passes, b gives blocked: x\n# a gives blocked, b gives passes: x\n"
       "# a\rb gives passes, c gives passes: x\n# catches:x\n",
       {"lines 4"}},
      // Across the end of a read, and a line that is not an expectation ends the places.
      {far + "passes ab\n# catches: x",
       {"2:" + far_end + "-" + std::to_string(far.size() + 10),
        "#3:" + std::to_string(far.size() + 10) + "-" + std::to_string(far.size() + 22),
        "lines 3"}},
      {"passes a\npass b\npasses c\n", {"1:0-9", "lines 2"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(places_of(c.text), c.places) << testing::PrintToString(c.text);
  }
}

#ifdef PACKET_FILTER_TEST_STREAMS
TEST(ExpectationReader, AReadErrorIsAnErrorNotAnEnd) {
  scripted_file source("passes a\nblocked b");
  source.read_fails = true;
  source.per_read = 4;
  const file_ptr file = source.open("r");
  expectation_reader reader(file.get());
  expectation e;
  while (reader.next(e)) {
  }
  EXPECT_EQ(reader.error().rfind("cannot be read: ", 0), 0U) << reader.error();
}
#endif

TEST(WriteExpectation, WritesALineThatReadsBackAsIt) {
  const struct {
    verdict expected;
    record_fields fields;
    std::string line;
  } cases[] = {
      {verdict::passes, {"a", "b", "c", "d", "e", "f"}, "passes a b c d e f\n"},
      {verdict::blocked_by_2, {"TCP", "", "", "", "", ""}, "blocked-by-2 TCP\n"},
      // an empty field before one that holds text, or as the only one, is a NUL byte
      {verdict::blocked, {"", "", "x", "", "", ""}, "blocked \0 \0 x\n"s},
      {verdict::blocked_by_3, {"", "", "", "", "", ""}, "blocked-by-3 \0\n"s},
      {verdict::passes, {"#", "\xff", "", "", "", "*"}, "passes # \xff \0 \0 \0 *\n"s},
  };
  for (const auto& c : cases) {
    const file_ptr file = temporary_file();
    {
      text_output out(file.get());
      write_expectation(out, {c.expected, c.fields, 1, {}});
    }
    EXPECT_EQ(contents(file.get()), c.line);
    std::rewind(file.get());
    expectation_reader reader(file.get());
    expectation e;
    ASSERT_TRUE(reader.next(e)) << reader.error();
    EXPECT_EQ(e.expected, c.expected);
    EXPECT_EQ(e.fields, c.fields);
  }
}

}  // namespace
