#include "web/PageReports.h"

#include <cstdio>

#include "core/Translate.h"

std::optional<std::string> TPageReports::Report(const std::string& Kind, std::string Line) {
  auto [it, first] = FHeld.try_emplace(Kind, 0);
  if (first) return Line;
  ++it->second;
  return std::nullopt;
}

std::vector<std::string> TPageReports::PageLeft() {
  std::vector<std::string> lines;
  for (const auto& [kind, count] : FHeld) {
    if (count == 0) continue;
    // TRANSLATORS: %1$s is a number, %2$s what was counted ("refused
    // addresses"); said when the page is left.
    lines.push_back(TranslateFormat("%1$s more %2$s on this page", {std::to_string(count), kind}));
  }
  FHeld.clear();
  return lines;
}

namespace {
// The bytes of the character that starts with Lead (1 for a byte that
// starts none, which is kept as it is).
std::size_t CharacterBytes(unsigned char Lead) {
  if (Lead >= 0xF0 && Lead < 0xF8) return 4;
  if (Lead >= 0xE0) return Lead < 0xF0 ? 3 : 1;
  if (Lead >= 0xC0) return 2;
  return 1;
}
}  // namespace

std::string AddressForLine(std::string_view Uri) {
  std::string out;
  std::size_t i = 0;
  while (i < Uri.size()) {
    auto lead = static_cast<unsigned char>(Uri[i]);
    const bool control = lead < 0x20 || lead == 0x7F;
    const std::size_t bytes = control ? 1 : CharacterBytes(lead);
    std::string piece(Uri.substr(i, bytes));
    if (control) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", lead);
      piece = escaped;
    }
    // Whole characters only, so that the line stays UTF-8.
    if (out.size() + piece.size() > kLineAddressBytes) break;
    out += piece;
    i += bytes;
  }
  if (i < Uri.size()) out += "…";
  return out;
}
