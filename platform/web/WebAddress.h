// Which addresses the program lets a page act on. A page may ask for any
// address; only web addresses are shown or handed on, since anything the
// desktop's default handler opens is another program started with the
// page's chosen arguments.
#pragma once

#include <string>
#include <string_view>

// The address's scheme in lower case ("http"), or empty when it has none
// (RFC 3986: a letter, then letters, digits, "+", "-" or ".", then ":").
std::string WebAddressScheme(std::string_view Uri);

// What a page's new window may open in the desktop's default handler:
// http, https and mailto addresses.
bool MayOpenOutside(std::string_view Uri);

// What the program's own page may show: http and https addresses, and
// the blank page it starts with.
bool MayShowInPage(std::string_view Uri);
