/*
 * Both checks rest on the scheme that WebAddressScheme reads, in lower case, from before the first
 * colon. A missing or malformed scheme comes back empty, which matches no allowed one, so such an
 * address is refused.
 */
#include "web/WebAddress.h"

namespace {
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool IsSchemeChar(char c) {
  return IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

bool IsWebScheme(const std::string& Scheme) { return Scheme == "http" || Scheme == "https"; }
}  // namespace

std::string WebAddressScheme(std::string_view Uri) {
  std::size_t colon = Uri.find(':');
  if (colon == std::string_view::npos || colon == 0 || !IsAsciiLetter(Uri[0])) return {};
  std::string scheme;
  for (char c : Uri.substr(0, colon)) {
    if (!IsSchemeChar(c)) return {};
    scheme += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return scheme;
}

bool MayOpenOutside(std::string_view Uri) {
  std::string scheme = WebAddressScheme(Uri);
  return IsWebScheme(scheme) || scheme == "mailto";
}

bool MayShowInPage(std::string_view Uri) {
  // The blank page is compared whole and in exact case, so no other about: address passes.
  return IsWebScheme(WebAddressScheme(Uri)) || Uri == "about:blank";
}
