/*
 * Builds a self-contained HTML page that tells the user why a web page failed and offers a retry
 * button. The failure kind picks a fixed headline, while the caller's address and reason are
 * escaped before they join the markup. The button posts to the script message handler named by
 * WebRetryMessage, so the host must have registered that name with its WebKit view.
 */
#include "core/WebFailurePage.h"

namespace {
const char* Headline(TWebFailure Failure) {
  switch (Failure) {
    case TWebFailure::Unreachable:
      return "无法连接到查询网站";
    case TWebFailure::TimedOut:
      return "查询网站长时间没有响应";
    case TWebFailure::Stopped:
      return "页面停止了工作";
  }
  // Reached only by a value outside the listed kinds, which leaves title and heading empty.
  return "";
}
}  // namespace

std::string HtmlEscaped(std::string_view Text) {
  std::string out;
  out.reserve(Text.size());
  // One pass over the source means the ampersand of an entity just written is not escaped again.
  // Bytes of multibyte UTF-8 characters match no case and pass unchanged.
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
  std::string html = "<!doctype html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\"><title>";
  html += Headline(Failure);
  html +=
      "</title><style>body{margin:48px;font:16px sans-serif;color:#333}h1{font-size:22px}"
      ".address{word-break:break-all}small{color:#777}button{font-size:16px;padding:6px 24px}</style>"
      "</head><body><h1>";
  html += Headline(Failure);
  html += "</h1><p class=\"address\">";
  html += HtmlEscaped(Address);
  html += "</p><p><small>";
  html += HtmlEscaped(Reason);
  html += "</small></p><button id=\"retry\" onclick=\"window.webkit.messageHandlers.";
  html += WebRetryMessage;
  html += ".postMessage(0)\">重试</button></body></html>";
  return html;
}
