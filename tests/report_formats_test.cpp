// The pieces of the reports that other tools read: CSV fields, JSON strings, XML attributes, and
// a name's bytes as the check shows them.
#include "report_formats.h"

#include <gtest/gtest.h>

#include <string>

#include "expectations.h"

namespace {

using namespace std::string_literals;

// The input bytes and the exact text expected for them, delimiters included.
struct text_case {
  std::string bytes;
  std::string written;
};

TEST(ReportFormats, ACsvFieldIsQuotedWhereItMustBe) {
  // A comma, a quote, a line feed or a carriage return forces quoting, and a quote inside is
  // doubled. A tab, an apostrophe or byte 0xFF does not.
  const text_case cases[] = {
      {"", ""},
      {"plain name.txt", "plain name.txt"},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"cr\r", "\"cr\r\""},
      {"\xff\t'", "\xff\t'"},
  };
  for (const auto& c : cases) EXPECT_EQ(csv_field(c.bytes), c.written) << c.bytes;
}

TEST(ReportFormats, AJsonStringHoldsTextAsItIsAndEveryOtherByteAsAnEscape) {
  // The s suffix keeps the NUL, where a plain literal would end. Valid UTF-8 stays as it is, but
  // C2 85, which encodes the control U+0085, is escaped byte by byte, like the stray bytes FF and
  // C3.
  const text_case cases[] = {
      {"", "\"\""},
      {"a b/c", "\"a b/c\""},
      {"\"\\", "\"\\\"\\\\\""},
      {"\n\t\x1f\x7f\0"s, "\"\\u000a\\u0009\\u001f\\u007f\\u0000\""},
      {"caf\xc3\xa9 \xe2\x82\xac", "\"caf\xc3\xa9 \xe2\x82\xac\""},
      {"\xff\xc3", "\"\\u00ff\\u00c3\""},
      {"\xc2\x85", "\"\\u00c2\\u0085\""},
  };
  for (const auto& c : cases) EXPECT_EQ(json_string(c.bytes), c.written) << c.written;
}

TEST(ReportFormats, AnXmlAttributeEscapesWhatMarkupReads) {
  EXPECT_EQ(xml_attribute(""), "\"\"");
  // The apostrophe can stay, since double quotes delimit the value.
  EXPECT_EQ(xml_attribute("a & b <c> \"d\" 'e'"), "\"a &amp; b &lt;c&gt; &quot;d&quot; 'e'\"");
}

TEST(ReportFormats, ANameKeepsItsSpacesAndShowsItsOtherBytesAsAMessageDoes) {
  // Spaces at either end survive, and hex digits are upper case, unlike in the JSON escapes.
  const text_case cases[] = {
      {"", ""},
      {"SSH to the server", "SSH to the server"},
      {"  two  ", "  two  "},
      {"tab\there \xff", "tab\\x09here \\xFF"},
  };
  for (const auto& c : cases) EXPECT_EQ(shown_name(c.bytes), c.written) << c.written;
}

}  // namespace
