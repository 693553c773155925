#include "app/LookupSite.h"

#include <cstdio>

#include "BuildInfo.h"
#include "core/Translate.h"

namespace {
TSiteParse Refuse(std::string Problem) { return {std::nullopt, std::move(Problem)}; }

bool IsControl(char c) {
  // Where char is signed, the bytes of non-ASCII UTF-8 text are negative and would pass for
  // control characters without this cast.
  auto b = static_cast<unsigned char>(c);
  return b < 0x20 || b == 0x7F;
}

bool IsAsciiAlnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Changes only ASCII letters, whatever the locale.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// An empty text is not a number, so callers need no test of their own for an empty part or port.
bool AllDigits(std::string_view s) {
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return !s.empty();
}

// A decimal number from 0 to 255 without leading zeros (which the engine
// would read as octal).
bool Ipv4Part(std::string_view Part) {
  // The limit of three digits also keeps the sum below small. "0" and "255" pass; "01" and "256"
  // do not.
  if (!AllDigits(Part) || Part.size() > 3 || (Part.size() > 1 && Part.front() == '0')) return false;
  int value = 0;
  for (char c : Part) value = value * 10 + (c - '0');
  return value <= 255;
}

bool ValidIpv4(std::string_view Host) {
  int parts = 0;
  for (size_t start = 0;; ++parts) {
    const size_t end = Host.find('.', start);
    if (!Ipv4Part(Host.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start)))
      return false;
    if (end == std::string_view::npos) return parts + 1 == 4;
    start = end + 1;
  }
}

// A host whose last label is a number (decimal, or hex after 0x) is read
// by the engine as an IPv4 address, whatever comes before it.
bool LooksLikeIpv4(std::string_view Host) {
  // Without a dot rfind gives npos, and npos + 1 wraps to 0, so the whole host is taken as the
  // last label.
  std::string_view last = Host.substr(Host.rfind('.') + 1);
  if (last.size() >= 2 && last[0] == '0' && (last[1] == 'x' || last[1] == 'X')) {
    // A bare "0x" has no digits to fail on and counts as a number too.
    for (char c : last.substr(2)) {
      if (!IsHexDigit(c)) return false;
    }
    return true;
  }
  return AllDigits(last);
}

// Eight groups of one to four hex digits separated by ':', the last two
// of which may be written as an IPv4 address, and one "::" for a run of
// zero groups. No zone: a URL cannot carry one.
bool ValidIpv6(std::string_view Inner) {
  const size_t gap = Inner.find("::");
  // The second search starts one character after the first match, not two, so that ":::" is
  // refused as well.
  if (gap != std::string_view::npos && Inner.find("::", gap + 1) != std::string_view::npos) return false;
  int groups = 0;
  // Adds the groups of one side of the "::" to groups and says whether they are well formed. An
  // empty side is fine and adds none, as on the left of "::1".
  auto countGroups = [&groups](std::string_view Part, bool MayEndInIpv4) {
    if (Part.empty()) return true;
    for (size_t start = 0;;) {
      const size_t end = Part.find(':', start);
      std::string_view group =
          Part.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
      // An IPv4 address fills 32 bits, the space of two groups, and may stand only at the very end
      // of the address.
      if (end == std::string_view::npos && MayEndInIpv4 && group.find('.') != std::string_view::npos) {
        groups += 2;
        return ValidIpv4(group);
      }
      // An empty group here comes from a single colon at the start or end of the part, as in
      // "1:2:".
      if (group.empty() || group.size() > 4) return false;
      for (char c : group) {
        if (!IsHexDigit(c)) return false;
      }
      ++groups;
      if (end == std::string_view::npos) return true;
      start = end + 1;
    }
  };
  if (gap == std::string_view::npos) return countGroups(Inner, true) && groups == 8;
  // The "::" stands for at least one group, so at most seven may be written out: "::1" has one and
  // passes, while "1:2:3:4:5:6:7::8" has eight and fails. The test of groups must come last, after
  // both sides have been counted.
  return countGroups(Inner.substr(0, gap), false) && countGroups(Inner.substr(gap + 2), true) && groups <= 7;
}

// The longest host name DNS allows, and its longest label.
constexpr size_t kMaxHost = 253;
constexpr size_t kMaxLabel = 63;

// What is wrong with Host: a name of dot-separated labels of letters,
// digits and inner hyphens, an IPv4 address, or an IPv6 address in
// brackets; nothing when it is none of these.
std::optional<std::string> HostProblem(std::string_view Host) {
  const std::string invalid = TranslateFormat("has an invalid host name (%1$s)", {QuoteForMessage(Host)});
  // Host must not be empty, as front() needs a character; ParseLookupSite refuses an empty host
  // before it calls this.
  if (Host.front() == '[') {
    if (Host.size() < 3 || Host.back() != ']') return invalid;
    if (!ValidIpv6(Host.substr(1, Host.size() - 2))) {
      return TranslateFormat("has an invalid IPv6 address (%1$s)", {QuoteForMessage(Host)});
    }
    return std::nullopt;
  }
  if (Host.size() > kMaxHost) {
    return TranslateFormat("has a host name of %1$s characters; at most 253 are allowed",
                           {std::to_string(Host.size())});
  }
  size_t start = 0;
  while (true) {
    size_t end = Host.find('.', start);
    std::string_view label =
        Host.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // A dot at the end of the host leaves an empty last label, so "example.com." is refused here.
    if (label.empty() || label.front() == '-' || label.back() == '-') return invalid;
    for (char c : label) {
      if (!IsAsciiAlnum(c) && c != '-') return invalid;
    }
    if (label.size() > kMaxLabel) {
      return TranslateFormat("has a label of %1$s characters in its host name; at most 63 are allowed",
                             {std::to_string(label.size())});
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  if (LooksLikeIpv4(Host) && !ValidIpv4(Host)) {
    return TranslateFormat("has an invalid IPv4 address (%1$s); write it as four numbers from 0 to 255",
                           {QuoteForMessage(Host)});
  }
  return std::nullopt;
}

// Ports browsers refuse to connect to, as they belong to other protocols
// that a page could abuse (the Fetch standard's "bad port" list).
constexpr int kBadPorts[] = {1,    7,    9,    11,   13,   15,   17,   19,   20,   21,   22,   23,   25,   37,
                             42,   43,   53,   69,   77,   79,   87,   95,   101,  102,  103,  104,  109,  110,
                             111,  113,  115,  117,  119,  123,  135,  137,  139,  143,  161,  179,  389,  427,
                             465,  512,  513,  514,  515,  526,  530,  531,  532,  540,  548,  554,  556,  563,
                             587,  601,  636,  989,  990,  993,  995,  1719, 1720, 1723, 2049, 3659, 4045, 4190,
                             5060, 5061, 6000, 6566, 6665, 6666, 6667, 6668, 6669, 6679, 6697, 10080};

bool BadPort(long Port) {
  for (int bad : kBadPorts) {
    if (bad == Port) return true;
  }
  return false;
}

// 1 to 65535 in decimal digits, or -1.
long PortNumber(std::string_view Port) {
  // Five digits hold every port, and the limit keeps value from overflowing. Leading zeros count
  // towards it: "00080" gives 80, but "000080" gives -1.
  if (!AllDigits(Port) || Port.size() > 5) return -1;
  long value = 0;
  for (char c : Port) value = value * 10 + (c - '0');
  return value >= 1 && value <= 65535 ? value : -1;
}
}  // namespace

std::string TLookupSite::Authority() const { return Port.empty() ? Host : Host + ":" + Port; }

std::string TLookupSite::Url() const { return Scheme + "://" + Authority(); }

std::string BuildDefaultSiteText() { return kBuildDefaultSite; }

TSiteParse BuildDefaultSite() { return ParseLookupSite(kBuildDefaultSite); }

std::string QuoteForMessage(std::string_view Text) {
  std::string out = "\"";
  for (char c : Text) {
    if (IsControl(c)) {
      // Room for a backslash, an x, two hex digits and the closing NUL, as in \x0A.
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
  // A separator at position 0 means that the scheme is missing.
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
  // Paths and queries have been dealt with, so what is left starts with a hash sign.
  if (!tail.empty()) {
    return Refuse(TranslateFormat("has a fragment (%1$s); give only the scheme, host and port", {QuoteForMessage(tail)}));
  }
  if (authority.find('@') != std::string_view::npos) {
    return Refuse(Translate("has user information before the host; give only the host"));
  }

  std::string_view host = authority;
  std::optional<std::string_view> port;
  // The colons inside a bracketed IPv6 address are no port separators, so the search for one
  // starts at the closing bracket: "[::1]:8080" gives host "[::1]" and port "8080". Without a
  // closing bracket it starts at the end and finds nothing, and HostProblem then refuses the whole
  // text.
  const size_t hostEnd = authority.starts_with('[') ? authority.find(']') : 0;
  const size_t colon = authority.find(':', hostEnd == std::string_view::npos ? authority.size() : hostEnd);
  if (colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
  }
  if (host.empty()) return Refuse(Translate("has no host"));
  if (auto problem = HostProblem(host)) return Refuse(std::move(*problem));
  std::string normalPort;
  // A colon with nothing after it sets port to an empty text, which is refused; without a colon
  // port is unset and normalPort stays empty.
  if (port) {
    const long number = PortNumber(*port);
    if (number < 0) {
      return Refuse(
          TranslateFormat("has an invalid port (%1$s); a port is a number from 1 to 65535", {QuoteForMessage(*port)}));
    }
    normalPort = std::to_string(number);
    if (BadPort(number)) {
      // TRANSLATORS: %1$s is a port number.
      return Refuse(TranslateFormat(
          "has the port %1$s, which web browsers refuse to connect to as it belongs to another protocol",
          {normalPort}));
    }
  }
  return {TLookupSite{scheme, std::string(host), normalPort}, {}};
}
