// The program's own page for a lookup page that could not be shown: what
// went wrong in the user's language, the address, the engine's reason
// in small print, and a button that loads the address again.
#pragma once

#include <string>
#include <string_view>

enum class TWebFailure {
  Unreachable,   // the site could not be reached (name, connection)
  Untrusted,     // the site's certificate is not trusted
  Refused,       // the load was sent to an address the program does not show
  TimedOut,      // the load made no progress for too long
  Stopped,       // the page's process kept ending
  Unresponsive,  // the page's process stopped answering and was ended
};

// Text as HTML character data or a quoted attribute value.
std::string HtmlEscaped(std::string_view Text);

// The name of the script message the page's button posts; the program
// answers it by loading the failed address again. Only scripts of the
// script world WebRetryWorld can post it: the page's own scripts, and
// those of any site, run in another.
constexpr const char* WebRetryMessage = "vantropeRetry";
constexpr const char* WebRetryWorld = "vantrope-failure";

// The script, run in WebRetryWorld on the failure page, that wires its
// button: a click the user made posts the message, one a script made
// does not.
std::string WebRetryScript();

// The page as a UTF-8 HTML document; Address and Reason are UTF-8 text.
std::string WebFailurePageHtml(TWebFailure Failure, std::string_view Address, std::string_view Reason);
