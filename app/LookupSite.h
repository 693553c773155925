// The lookup site: the web site names are looked up at, written as
// scheme://host[:port] with scheme http or https.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct TLookupSite {
  std::string Scheme;  // "http" or "https", lower case
  std::string Host;    // as written; an IPv6 address keeps its brackets
  std::string Port;    // digits without leading zeros, or empty for the scheme's default

  // "host[:port]": what the footer link shows.
  std::string Authority() const;
  // "scheme://host[:port]": the home page, and the start of every lookup address.
  std::string Url() const;

  bool operator==(const TLookupSite&) const = default;
};

// A text read as a site: the site, or what is wrong with the text (a
// phrase that follows the quoted text, such as `has a path ("/g")`).
struct TSiteParse {
  std::optional<TLookupSite> Site;
  std::string Problem;
};

// Reads Text as scheme://host[:port]; one trailing "/" (the site's root, as
// a browser's address bar writes it) is allowed. Anything else after the
// host and port, user information, another scheme, an empty host, one the
// web engine would refuse (a malformed IP address, a name or label over
// DNS's limits), a bad port, one browsers refuse to connect to, or a
// control character makes it no site.
TSiteParse ParseLookupSite(std::string_view Text);

// The site the build was configured with: LOOKUP_HOST, scheme http. CMake
// checks only its plain shape, so it may still be refused.
TSiteParse BuildDefaultSite();
std::string BuildDefaultSiteText();

// Text in double quotes, with control characters written as \xNN so that a
// message shows them.
std::string QuoteForMessage(std::string_view Text);
