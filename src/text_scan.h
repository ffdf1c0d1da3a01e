// White space, and where a token's characters end: the loader's two scans (tables.cpp), in a
// unit of their own so that a build for other vector instructions links its own in place of
// text_scan.cpp (the web page's SIMD core: web/core/text_scan_simd.cpp).
#pragma once

#include <cstddef>
#include <string_view>

// The six white-space characters, whatever the locale says: space, and tab to carriage return
// (9 to 13). Two comparisons, so that a block of characters can be checked at once.
inline bool is_white(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u == ' ' || static_cast<unsigned char>(u - '\t') <= '\r' - '\t';
}

// The length of the leading run of s that holds no white space (is_white) and no NUL: the text
// of a token that s begins with. 0 for an empty s.
std::size_t text_length(std::string_view s);

// The length of the leading run of s that holds no white space: the rest of a token that s
// begins with. 0 for an empty s.
std::size_t token_length(std::string_view s);
