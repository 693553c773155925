// UTF-16 surrogate pairs: recognising their halves, joining them into a
// code point and splitting one into them.
#pragma once

#include <cstddef>

#include "core/System.h"

inline constexpr bool IsHighSurrogate(char32_t C) { return C >= 0xD800 && C < 0xDC00; }
inline constexpr bool IsLowSurrogate(char32_t C) { return C >= 0xDC00 && C < 0xE000; }
inline constexpr bool IsSurrogate(char32_t C) { return C >= 0xD800 && C < 0xE000; }

// S (a string, a view or any other run of UTF-16 units with size() and
// []) has a whole pair at I: a high half followed by a low half.
template <class Units>
bool StartsPair(const Units& S, std::size_t I) {
  return I + 1 < S.size() && IsHighSurrogate(S[I]) && IsLowSurrogate(S[I + 1]);
}

// The code point starting at S[I]: a pair's, or the unit itself (a lone
// half included).
template <class Units>
char32_t CodePointAt(const Units& S, std::size_t I) {
  if (!StartsPair(S, I)) return S[I];
  return 0x10000 + ((static_cast<char32_t>(S[I]) - 0xD800) << 10) + (static_cast<char32_t>(S[I + 1]) - 0xDC00);
}

// Appends C as one unit, or as a pair above U+FFFF.
inline void AppendCodePoint(String& Out, char32_t C) {
  if (C < 0x10000) {
    Out += static_cast<Char>(C);
  } else {
    C -= 0x10000;
    Out += static_cast<Char>(0xD800 + (C >> 10));
    Out += static_cast<Char>(0xDC00 + (C & 0x3FF));
  }
}
