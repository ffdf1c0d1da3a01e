// Where a token's characters end, for the core built for WebAssembly SIMD, in place of
// src/text_scan.cpp, whose blocks the compiler turns into slow vector code there: this one looks
// at 64 bytes at a time, so that loading a long token takes a fifth of the time. It is linked
// into that core alone.

#include <wasm_simd128.h>

#include <cstddef>
#include <string_view>

#include "text_scan.h"

namespace {

// Where each of the 16 bytes of v is white space (a space, or tab to carriage return), and a NUL
// too where nul is set.
template <bool nul>
v128_t ends(v128_t v) {
  const v128_t white = wasm_v128_or(
      wasm_i8x16_eq(v, wasm_i8x16_splat(' ')),
      wasm_u8x16_le(wasm_i8x16_sub(v, wasm_i8x16_splat('\t')), wasm_i8x16_splat('\r' - '\t')));
  return nul ? wasm_v128_or(white, wasm_i8x16_eq(v, wasm_i8x16_splat(0))) : white;
}

// The length of the leading run of s without white space, nor a NUL where nul is set: whole blocks
// of 64 bytes until one holds such a byte, then the rest, and that block, one by one.
template <bool nul>
std::size_t run_length(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  std::size_t n = 0;
  for (; s.size() - n >= 64; n += 64) {
    const v128_t a =
        wasm_v128_or(ends<nul>(wasm_v128_load(p + n)), ends<nul>(wasm_v128_load(p + n + 16)));
    const v128_t b =
        wasm_v128_or(ends<nul>(wasm_v128_load(p + n + 32)), ends<nul>(wasm_v128_load(p + n + 48)));
    if (wasm_v128_any_true(wasm_v128_or(a, b))) break;
  }
  while (n < s.size() && !is_white(s[n]) && !(nul && s[n] == '\0')) ++n;
  return n;
}

}  // namespace

std::size_t text_length(std::string_view s) {
  return run_length<true>(s);
}

std::size_t token_length(std::string_view s) {
  return run_length<false>(s);
}
