// Writes the pieces of the reports that other tools read, by the rules of each format.

#include "report_formats.h"

#include <cstddef>
#include <string>
#include <string_view>

#include "expectations.h"

std::string csv_field(std::string_view bytes) {
  // Only a comma, quote, CR or LF forces quoting, so an empty field stays empty. Within quotes
  // each quote is doubled: a"b becomes "a""b".
  if (bytes.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(bytes);
  std::string field = "\"";
  for (const char c : bytes) field.append(c == '"' ? 2 : 1, c);
  return field + "\"";
}

std::string json_string(std::string_view bytes) {
  constexpr std::string_view HEX = "0123456789abcdef";
  std::string text = "\"";
  for (std::size_t i = 0; i < bytes.size();) {
    const char c = bytes[i];
    const std::size_t length = c == ' ' ? 1 : printable_length(bytes, i);
    if (length == 0) {
      const auto b = static_cast<unsigned char>(c);
      text.append("\\u00").append(1, HEX[b >> 4]).append(1, HEX[b & 0xf]);
      ++i;
      continue;
    }
    if (c == '"' || c == '\\') text += '\\';
    text.append(bytes.substr(i, length));
    i += length;
  }
  return text + "\"";
}

// Each input character is replaced once, in a single pass, so the ampersands of the entities
// written are not escaped again.
std::string xml_attribute(std::string_view text) {
  std::string value = "\"";
  for (const char c : text) {
    switch (c) {
      case '&':
        value += "&amp;";
        break;
      case '<':
        value += "&lt;";
        break;
      case '>':
        value += "&gt;";
        break;
      case '"':
        value += "&quot;";
        break;
      default:
        value += c;
    }
  }
  return value + "\"";
}
