// UTF-16 surrogate pairs: recognising their halves, joining them into a
// code point and splitting one into them.
#pragma once

#include <cstddef>

#include "core/System.h"

inline constexpr bool IsHighSurrogate(char32_t C) { return C >= 0xD800 && C < 0xDC00; }
inline constexpr bool IsLowSurrogate(char32_t C) { return C >= 0xDC00 && C < 0xE000; }
inline constexpr bool IsSurrogate(char32_t C) { return C >= 0xD800 && C < 0xE000; }

// S[I] starts a whole pair (a high half followed by a low half).
inline bool StartsPair(std::u16string_view S, std::size_t I) {
  return I + 1 < S.size() && IsHighSurrogate(S[I]) && IsLowSurrogate(S[I + 1]);
}

// The code point starting at S[I]: a pair's, or the unit itself (a lone
// half included).
inline char32_t CodePointAt(std::u16string_view S, std::size_t I) {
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
