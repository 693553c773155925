// The program's own page for a lookup page that could not be shown: what
// went wrong in the user's language, the address, the engine's reason
// in small print, and a button that loads the address again.
#pragma once

#include <string>
#include <string_view>

enum class TWebFailure {
  Unreachable,  // the site could not be reached (name, connection, TLS)
  TimedOut,     // the load made no progress for too long
  Stopped,      // the page's process kept ending
};

// Text as HTML character data or a quoted attribute value.
std::string HtmlEscaped(std::string_view Text);

// The name of the script message the page's button posts; the program
// answers it by loading the failed address again.
constexpr const char* WebRetryMessage = "vantropeRetry";

// The page as a UTF-8 HTML document; Address and Reason are UTF-8 text.
std::string WebFailurePageHtml(TWebFailure Failure, std::string_view Address, std::string_view Reason);
