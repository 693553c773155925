// Lines a page can cause on stderr (refused addresses, refused downloads,
// ignored dialogs), kept from flooding it: the first line of each kind on
// a page is printed, the rest of that kind are counted and summed up in
// one line when the page is left. What a page chose (its addresses) is
// cut to a length a line can carry.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TPageReports {
 public:
  // Kind is what such lines report, in the user's language, as a summary
  // reads it ("refused addresses"). The line to print now, or nothing when
  // one of its kind was printed on this page already.
  std::optional<std::string> Report(const std::string& Kind, std::string Line);
  // One line for each kind that was held back on the page ("… 41 more
  // refused addresses on this page"), and a new page begins.
  std::vector<std::string> PageLeft();

 private:
  // Held back on this page, by kind; a kind printed once and held back
  // nothing is here with 0.
  std::map<std::string, std::size_t> FHeld;
};

// The longest address a line carries, in bytes.
inline constexpr std::size_t kLineAddressBytes = 200;

// Uri as a line shows it: at most kLineAddressBytes, cut at a character's
// start and ended with "…" when it was longer; control characters written
// as \xNN so that a page cannot end the line or move the terminal's cursor.
std::string AddressForLine(std::string_view Uri);
