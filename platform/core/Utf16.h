// UTF-16 surrogate pairs: recognising their halves, joining them into a
// code point and splitting one into them; and the offsets of a UTF-16
// string in code points and in UTF-8 bytes.
//
// One rule throughout: a whole pair is one code point, and so is every
// other unit, a lone half included (ToUtf8 writes it as one U+FFFD). An
// offset that falls between a pair's halves counts as the pair's start.
#pragma once

#include <cstddef>
#include <vector>

inline constexpr bool IsHighSurrogate(char32_t C) { return C >= 0xD800 && C < 0xDC00; }
inline constexpr bool IsLowSurrogate(char32_t C) { return C >= 0xDC00 && C < 0xE000; }
inline constexpr bool IsSurrogate(char32_t C) { return C >= 0xD800 && C < 0xE000; }

// S (a string, a view or any other run of UTF-16 units with size() and
// []) has a whole pair at I: a high half followed by a low half.
template <class Units>
bool StartsPair(const Units& S, std::size_t I) {
  return I + 1 < S.size() && IsHighSurrogate(S[I]) && IsLowSurrogate(S[I + 1]);
}

// The units of the code point starting at S[I]: 2 for a pair, else 1.
template <class Units>
std::size_t UnitsAt(const Units& S, std::size_t I) {
  return StartsPair(S, I) ? 2 : 1;
}

// The code point starting at S[I]: a pair's, or the unit itself (a lone
// half included).
template <class Units>
char32_t CodePointAt(const Units& S, std::size_t I) {
  if (!StartsPair(S, I)) return S[I];
  return 0x10000 + ((static_cast<char32_t>(S[I]) - 0xD800) << 10) + (static_cast<char32_t>(S[I + 1]) - 0xDC00);
}

// Appends C to Out (a UTF-16 string) as one unit, or as a pair above U+FFFF.
template <class Str>
void AppendCodePoint(Str& Out, char32_t C) {
  using Unit = typename Str::value_type;
  if (C < 0x10000) {
    Out += static_cast<Unit>(C);
  } else {
    C -= 0x10000;
    Out += static_cast<Unit>(0xD800 + (C >> 10));
    Out += static_cast<Unit>(0xDC00 + (C & 0x3FF));
  }
}

// The bytes C takes in UTF-8; a lone half takes the three of U+FFFD.
inline constexpr std::size_t Utf8Size(char32_t C) { return C < 0x80 ? 1 : C < 0x800 ? 2 : C < 0x10000 ? 3 : 4; }

// The code points of S before unit Offset (at most S's).
template <class Units>
std::size_t CodePointsBefore(const Units& S, std::size_t Offset) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < S.size() && i + UnitsAt(S, i) <= Offset; i += UnitsAt(S, i)) ++count;
  return count;
}

// The unit where code point Count of S starts; S's size past its end.
template <class Units>
std::size_t UnitOfCodePoint(const Units& S, std::size_t Count) {
  std::size_t i = 0;
  for (; Count > 0 && i < S.size(); --Count) i += UnitsAt(S, i);
  return i;
}

// The UTF-8 offset (in ToUtf8(S)) of every unit offset of S, 0 to its
// size.
template <class Units>
std::vector<int> Utf8Offsets(const Units& S) {
  std::vector<int> bytes(S.size() + 1, 0);
  int at = 0;
  for (std::size_t i = 0; i < S.size();) {
    const std::size_t n = UnitsAt(S, i);
    bytes[i] = at;
    if (n == 2) bytes[i + 1] = at;
    at += static_cast<int>(Utf8Size(CodePointAt(S, i)));
    i += n;
  }
  bytes[S.size()] = at;
  return bytes;
}
