/*
 * Builds the failure page and, apart from it, the script that makes its button work. The two meet
 * in the button's id, "retry"; the page itself holds no script. Every text put into the page,
 * translations included, passes through HtmlEscaped.
 */
#include "web/WebFailurePage.h"

#include "core/Translate.h"

namespace {
const char* Headline(TWebFailure Failure) {
  switch (Failure) {
    case TWebFailure::Unreachable:
      return Translate("Cannot reach the lookup site");
    case TWebFailure::Untrusted:
      return Translate("The certificate of the lookup site is not trusted");
    case TWebFailure::Refused:
      return Translate("The lookup was sent to an address that is not shown");
    case TWebFailure::TimedOut:
      return Translate("The lookup site has not answered for a long time");
    case TWebFailure::Stopped:
      return Translate("The page stopped working");
    case TWebFailure::Unresponsive:
      return Translate("The page stopped responding");
  }
  // Reached only by a value outside the enum; without a default, compilers can warn of a failure
  // that has no headline.
  return "";
}
}  // namespace

// Text is read once and the output never rescanned, so the ampersand of an entity just written is
// not escaped again. Multi-byte UTF-8 characters pass unchanged, as none of their bytes is ASCII.
std::string HtmlEscaped(std::string_view Text) {
  std::string out;
  out.reserve(Text.size());
  for (char c : Text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string WebFailurePageHtml(TWebFailure Failure, std::string_view Address, std::string_view Reason) {
  std::string html = "<!doctype html><html lang=\"";
  // TRANSLATORS: the language tag (BCP 47) of this translation, such as
  // "zh-CN": the language the failure page declares.
  html += HtmlEscaped(Translate("en"));
  html += "\"><head><meta charset=\"utf-8\"><title>";
  html += HtmlEscaped(Headline(Failure));
  html +=
      "</title><style>body{margin:48px;font:16px sans-serif;color:#333}h1{font-size:22px}"
      ".address{word-break:break-all}small{color:#777}button{font-size:16px;padding:6px 24px}</style>"
      "</head><body><h1>";
  html += HtmlEscaped(Headline(Failure));
  html += "</h1><p class=\"address\">";
  html += HtmlEscaped(Address);
  html += "</p><p><small>";
  html += HtmlEscaped(Reason);
  html += "</small></p><button id=\"retry\">";
  html += HtmlEscaped(Translate("Retry"));
  html += "</button></body></html>";
  return html;
}

std::string WebRetryScript() {
  // Does nothing when the button is not found, so it has to run once the button exists.
  // WebRetryMessage is joined on after a dot and must stay a valid JavaScript identifier.
  return std::string(
             "(function(){var b=document.getElementById('retry');if(!b)return;"
             "b.addEventListener('click',function(e){if(e.isTrusted)window.webkit.messageHandlers.") +
         WebRetryMessage + ".postMessage(0);});})();";
}
