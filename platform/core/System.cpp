/*
 * Converts text between UTF-16 and UTF-8, and holds the small string helpers and the exception
 * constructor built on that. Both directions decode one code point at a time and put U+FFFD in
 * place of what is malformed, then carry on.
 */
#include "core/System.h"

#include "core/Utf16.h"

namespace {
constexpr char32_t kReplacement = 0xFFFD;

// Expects a valid code point, which ToUtf8 ensures by replacing surrogates first. U+20AC takes the
// three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string ToUtf8(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t c = CodePointAt(s, i);
    if (c > 0xFFFF) {
      // A code point above 0xFFFF came from two units, so the second one is skipped.
      ++i;
    } else if (IsSurrogate(c)) {
      c = kReplacement;
    }
    AppendUtf8(out, c);
  }
  return out;
}

String FromUtf8(std::string_view s) {
  String out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<unsigned char>(s[i]);
    int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    // A stray continuation byte, or a sequence cut off by the end of the text, costs one byte and
    // one U+FFFD; decoding resumes at the next byte.
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
      if (extra != 0) {
        AppendCodePoint(out, kReplacement);
        ++i;
        continue;
      }
    }
    char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      auto cb = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((cb & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      c = (c << 6) | (cb & 0x3F);
    }
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    // The minimum rejects overlong forms: C0 80 decodes to 0, below the 0x80 that two bytes must
    // reach, and ends up as two U+FFFD.
    if (!ok || c < kMin[extra] || c > 0x10FFFF || IsSurrogate(c)) {
      AppendCodePoint(out, kReplacement);
      ++i;
      continue;
    }
    AppendCodePoint(out, c);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

String Trim(const String& s) {
  size_t first = 0;
  size_t last = s.size();
  while (first < last && s[first] <= 32) ++first;
  while (last > first && s[last - 1] <= 32) --last;
  return s.substr(first, last - first);
}

String IntToStr(Int64 v) { return Str(std::to_string(v)); }

// FUtf8 is made from the member, not the parameter, which has been moved from by then; this relies
// on FMessage being declared first.
Exception::Exception(String message) : FMessage(std::move(message)), FUtf8(ToUtf8(FMessage)) {}
