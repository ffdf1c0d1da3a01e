// The pieces of the reports that other tools read: a field of CSV, a string of JSON, an
// attribute of XML.
#pragma once

#include <string>
#include <string_view>

// bytes as a field of CSV (RFC 4180): as they are, or between double quotes, each one doubled,
// where they hold a comma, a double quote, a carriage return or a line feed.
std::string csv_field(std::string_view bytes);

// bytes as a string of JSON, between double quotes: printable text as it is (a double quote and
// a backslash escaped), every other byte, control bytes and bytes that are no UTF-8 text, as
// \u00HH.
std::string json_string(std::string_view bytes);

// text, which holds no control byte, as the value of an XML attribute, between double quotes.
std::string xml_attribute(std::string_view text);
