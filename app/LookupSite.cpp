#include "app/LookupSite.h"

#include <cstdio>

#include "BuildInfo.h"
#include "core/Translate.h"

namespace {
TSiteParse Refuse(std::string Problem) { return {std::nullopt, std::move(Problem)}; }

bool IsControl(char c) {
  auto b = static_cast<unsigned char>(c);
  return b < 0x20 || b == 0x7F;
}

bool IsAsciiAlnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// A name of dot-separated labels of letters, digits and inner hyphens (an
// IPv4 address is one too), or an IPv6 address in brackets.
bool ValidHost(std::string_view Host) {
  if (Host.front() == '[') {
    if (Host.size() < 3 || Host.back() != ']') return false;
    std::string_view inner = Host.substr(1, Host.size() - 2);
    if (inner.find(':') == std::string_view::npos) return false;
    for (char c : inner) {
      if (!IsHexDigit(c) && c != ':' && c != '.') return false;
    }
    return true;
  }
  size_t start = 0;
  while (true) {
    size_t end = Host.find('.', start);
    std::string_view label =
        Host.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (label.empty() || label.front() == '-' || label.back() == '-') return false;
    for (char c : label) {
      if (!IsAsciiAlnum(c) && c != '-') return false;
    }
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

// 1 to 65535 in decimal digits; the value without leading zeros.
std::optional<std::string> NormalPort(std::string_view Port) {
  if (Port.empty() || Port.size() > 5) return std::nullopt;
  long value = 0;
  for (char c : Port) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < 1 || value > 65535) return std::nullopt;
  return std::to_string(value);
}
}  // namespace

std::string TLookupSite::Authority() const { return Port.empty() ? Host : Host + ":" + Port; }

std::string TLookupSite::Url() const { return Scheme + "://" + Authority(); }

TLookupSite BuildDefaultSite() {
  // CMake refuses a LOOKUP_HOST that is no host[:port] when the build is
  // configured, so this always reads.
  return ParseLookupSite(kBuildDefaultSite).Site.value();
}

std::string QuoteForMessage(std::string_view Text) {
  std::string out = "\"";
  for (char c : Text) {
    if (IsControl(c)) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(c));
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

TSiteParse ParseLookupSite(std::string_view Text) {
  if (Text.empty()) return Refuse(Translate("is empty"));
  for (char c : Text) {
    if (IsControl(c)) return Refuse(Translate("contains a control character"));
  }
  const size_t separator = Text.find("://");
  if (separator == 0 || separator == std::string_view::npos) {
    return Refuse(Translate("is not an address of the form http://host[:port] or https://host[:port]"));
  }
  const std::string scheme = Lower(Text.substr(0, separator));
  if (scheme != "http" && scheme != "https") {
    return Refuse(TranslateFormat("has the scheme %1$s; only http and https are allowed",
                                  {QuoteForMessage(Text.substr(0, separator))}));
  }

  std::string_view rest = Text.substr(separator + 3);
  const size_t authorityEnd = rest.find_first_of("/?#");
  const std::string_view authority = rest.substr(0, authorityEnd);
  std::string_view tail =
      authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);
  if (!tail.empty() && tail.front() == '/') {
    const std::string_view path = tail.substr(0, tail.find_first_of("?#"));
    if (path != "/") {
      return Refuse(TranslateFormat("has a path (%1$s); give only the scheme, host and port", {QuoteForMessage(path)}));
    }
    tail.remove_prefix(path.size());
  }
  if (!tail.empty() && tail.front() == '?') {
    return Refuse(TranslateFormat("has a query (%1$s); give only the scheme, host and port",
                                  {QuoteForMessage(tail.substr(0, tail.find('#')))}));
  }
  if (!tail.empty()) {
    return Refuse(TranslateFormat("has a fragment (%1$s); give only the scheme, host and port", {QuoteForMessage(tail)}));
  }
  if (authority.find('@') != std::string_view::npos) {
    return Refuse(Translate("has user information before the host; give only the host"));
  }

  std::string_view host = authority;
  std::optional<std::string_view> port;
  const size_t hostEnd = authority.starts_with('[') ? authority.find(']') : 0;
  const size_t colon = authority.find(':', hostEnd == std::string_view::npos ? authority.size() : hostEnd);
  if (colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
  }
  if (host.empty()) return Refuse(Translate("has no host"));
  if (!ValidHost(host)) return Refuse(TranslateFormat("has an invalid host name (%1$s)", {QuoteForMessage(host)}));
  std::string normalPort;
  if (port) {
    auto normal = NormalPort(*port);
    if (!normal) {
      return Refuse(
          TranslateFormat("has an invalid port (%1$s); a port is a number from 1 to 65535", {QuoteForMessage(*port)}));
    }
    normalPort = *normal;
  }
  return {TLookupSite{scheme, std::string(host), normalPort}, {}};
}
