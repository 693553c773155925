#include "web/MailAddress.h"

#include <algorithm>
#include <array>

namespace {
constexpr std::array<std::string_view, 5> KeptFields = {"to", "cc", "bcc", "subject", "body"};

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Text with %XX decoded (a "%" that starts no escape stays) and ASCII
// letters in lower case.
std::string DecodedLower(std::string_view Text) {
  std::string out;
  for (std::size_t i = 0; i < Text.size(); ++i) {
    char c = Text[i];
    if (c == '%' && i + 2 < Text.size() && HexValue(Text[i + 1]) >= 0 && HexValue(Text[i + 2]) >= 0) {
      c = static_cast<char>(HexValue(Text[i + 1]) * 16 + HexValue(Text[i + 2]));
      i += 2;
    }
    out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return out;
}

// Where the address part ends: at a "?" or "#", or at a "%3F" that a mail
// program decoding the address first would take for one.
std::size_t AddressEnd(std::string_view Rest) {
  for (std::size_t i = 0; i < Rest.size(); ++i) {
    if (Rest[i] == '?' || Rest[i] == '#') return i;
    if (Rest[i] == '%' && i + 2 < Rest.size() && Rest[i + 1] == '3' &&
        (Rest[i + 2] == 'F' || Rest[i + 2] == 'f'))
      return i;
  }
  return Rest.size();
}
}  // namespace

std::string MailtoForDesktop(std::string_view Uri) {
  const std::size_t colon = Uri.find(':');
  std::string_view rest = colon == std::string_view::npos ? std::string_view() : Uri.substr(colon + 1);
  const std::size_t end = AddressEnd(rest);
  std::string out = "mailto:";
  out += rest.substr(0, end);
  std::string_view query = rest.substr(end);
  query = query.substr(0, query.find('#'));
  // Past the "?" or "%3F" that starts the query.
  query.remove_prefix(std::min<std::size_t>(query.size(), !query.empty() && query[0] == '%' ? 3 : 1));
  char separator = '?';
  while (true) {
    const std::size_t next = query.find_first_of("?&");
    const std::string_view field = query.substr(0, next);
    const std::size_t equals = field.find('=');
    const std::string name = DecodedLower(field.substr(0, equals));
    for (std::string_view kept : KeptFields) {
      if (equals == std::string_view::npos || name != kept) continue;
      out += separator;
      out += kept;
      out += field.substr(equals);
      separator = '&';
    }
    if (next == std::string_view::npos) break;
    query.remove_prefix(next + 1);
  }
  return out;
}
