/*
 * Drops what precedes the last separator, copies the rest character by character through Utf8Char
 * and Unwanted, then trims the copy and cuts it to length. The order matters: trimming follows
 * filtering, so a control character in front of a dot cannot keep that dot from being stripped,
 * and CutAt can rely on its text being valid UTF-8.
 */
#include "web/DownloadName.h"

#include <cstdint>

namespace {
// An extension longer than this is part of the name, cut like the rest.
constexpr std::size_t ExtensionBytes = 32;

// The length of the UTF-8 character at the start of Text, or 0 when it is
// not one; its code point in Code.
std::size_t Utf8Char(std::string_view Text, std::uint32_t& Code) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(Text[i]); };
  unsigned char lead = byte(0);
  std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || length > Text.size()) return 0;
  Code = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    Code = (Code << 6) | (byte(i) & 0x3F);
  }
  // The least code point each length may carry: the bytes C0 AF decode to 0x2F, a slash, but are
  // refused because two bytes must give at least 0x80.
  static constexpr std::uint32_t Least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (Code < Least[length] || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF)) return 0;
  return length;
}

bool Unwanted(std::uint32_t Code) {
  return Code < 0x20 || (Code >= 0x7F && Code <= 0x9F) || Code == 0x200E || Code == 0x200F ||
         (Code >= 0x202A && Code <= 0x202E) || (Code >= 0x2066 && Code <= 0x2069);
}

// Text cut to at most Bytes, at a character's start.
std::string_view CutAt(std::string_view Text, std::size_t Bytes) {
  if (Text.size() <= Bytes) return Text;
  std::size_t end = Bytes;
  while (end > 0 && (static_cast<unsigned char>(Text[end]) & 0xC0) == 0x80) --end;
  return Text.substr(0, end);
}
}  // namespace

std::string DownloadName(std::string_view Suggested, const std::string& Fallback) {
  std::size_t slash = Suggested.find_last_of("/\\");
  if (slash != std::string_view::npos) Suggested.remove_prefix(slash + 1);
  std::string name;
  while (!Suggested.empty()) {
    std::uint32_t code = 0;
    std::size_t length = Utf8Char(Suggested, code);
    if (length == 0) {
      // Skips a single byte, so that a valid character right after a broken one is still found.
      Suggested.remove_prefix(1);
      continue;
    }
    if (!Unwanted(code)) name.append(Suggested.substr(0, length));
    Suggested.remove_prefix(length);
  }
  std::size_t first = name.find_first_not_of(". ");
  std::size_t last = name.find_last_not_of(' ');
  if (first == std::string::npos) return Fallback;
  name = name.substr(first, last + 1 - first);
  if (name.size() <= kDownloadNameBytes) return name;
  std::size_t dot = name.rfind('.');
  std::string_view extension;
  if (dot != std::string::npos && dot > 0 && name.size() - dot <= ExtensionBytes)
    extension = std::string_view(name).substr(dot);
  // A 300-byte name ending in ".pdf" has a stem of 296 bytes, cut to at most 251, which with the 4
  // of the extension makes 255.
  std::string_view stem = CutAt(std::string_view(name).substr(0, name.size() - extension.size()),
                                kDownloadNameBytes - extension.size());
  return std::string(stem) + std::string(extension);
}
