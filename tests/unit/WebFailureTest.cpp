#include <gtest/gtest.h>

#include <chrono>

#include "ChineseMessages.h"
#include "web/RestartBudget.h"
#include "web/WebFailurePage.h"

namespace {
// The page as a Chinese desktop shows it.
class WebFailurePage : public ChineseMessages {};
}  // namespace

TEST_F(WebFailurePage, SaysWhatFailedAndEscapesTheAddressAndReason) {
  std::string address = "http://127.0.0.1:1/g/#username=<b>\"'&x";
  std::string reason = "Could not connect: <script>alert(1)</script>";
  std::string html = WebFailurePageHtml(TWebFailure::Unreachable, address, reason);
  EXPECT_NE(html.find("无法连接到查询网站"), std::string::npos);
  EXPECT_NE(html.find("http://127.0.0.1:1/g/#username=&lt;b&gt;&quot;&#39;&amp;x"), std::string::npos);
  EXPECT_NE(html.find("<small>Could not connect: &lt;script&gt;alert(1)&lt;/script&gt;</small>"),
            std::string::npos);
  EXPECT_EQ(html.find("<script>"), std::string::npos);
  EXPECT_EQ(html.find("<b>"), std::string::npos);
  EXPECT_NE(html.find(">重试</button>"), std::string::npos);
  EXPECT_NE(WebFailurePageHtml(TWebFailure::TimedOut, address, "").find("长时间没有响应"), std::string::npos);
  EXPECT_NE(WebFailurePageHtml(TWebFailure::Stopped, address, "").find("页面停止了工作"), std::string::npos);
  EXPECT_NE(WebFailurePageHtml(TWebFailure::Unresponsive, address, "").find("页面停止了响应"),
            std::string::npos);
  EXPECT_NE(WebFailurePageHtml(TWebFailure::Untrusted, address, "").find("证书不受信任"), std::string::npos);
  EXPECT_NE(html.find("<html lang=\"zh-CN\">"), std::string::npos);
}

TEST(WebFailurePageInEnglish, ReadsInEnglishWhereNoTranslationApplies) {
  std::string html = WebFailurePageHtml(TWebFailure::Unreachable, "http://127.0.0.1:1/", "refused");
  EXPECT_NE(html.find("<html lang=\"en\">"), std::string::npos);
  EXPECT_NE(html.find(">Retry</button>"), std::string::npos);
  struct Case {
    TWebFailure failure;
    const char* headline;
  } cases[] = {
      {TWebFailure::Unreachable, "Cannot reach the lookup site"},
      {TWebFailure::Untrusted, "The certificate of the lookup site is not trusted"},
      {TWebFailure::Refused, "The lookup was sent to an address that is not shown"},
      {TWebFailure::TimedOut, "The lookup site has not answered for a long time"},
      {TWebFailure::Stopped, "The page stopped working"},
      {TWebFailure::Unresponsive, "The page stopped responding"},
  };
  for (const Case& c : cases) {
    EXPECT_NE(WebFailurePageHtml(c.failure, "", "").find(std::string("<h1>") + c.headline + "</h1>"),
              std::string::npos)
        << c.headline;
  }
}

TEST(WebFailurePageInEnglish, OnlyTheProgramsOwnScriptWiresTheButtonAndOnlyForTheUsersClicks) {
  std::string html = WebFailurePageHtml(TWebFailure::Unreachable, "http://127.0.0.1:1/", "refused");
  EXPECT_EQ(html.find("messageHandlers"), std::string::npos) << "the page's own scripts cannot post it";
  EXPECT_EQ(html.find("onclick"), std::string::npos);
  std::string script = WebRetryScript();
  EXPECT_NE(script.find("if(e.isTrusted)window.webkit.messageHandlers.vantropeRetry.postMessage(0)"),
            std::string::npos);
}

TEST(RestartBudget, AllowsThreeWithinAMinuteAndMoreOnceTheyAreOld) {
  using namespace std::chrono_literals;
  TRestartBudget budget(3, 60s);
  TRestartBudget::TClock::time_point t0{};
  EXPECT_TRUE(budget.Take(t0));
  EXPECT_TRUE(budget.Take(t0 + 10s));
  EXPECT_TRUE(budget.Take(t0 + 20s));
  EXPECT_FALSE(budget.Take(t0 + 59s)) << "a fourth within the minute";
  EXPECT_FALSE(budget.Take(t0 + 59s)) << "a refused one does not count, nor free a place";
  EXPECT_TRUE(budget.Take(t0 + 60s)) << "the first has aged out";
  EXPECT_FALSE(budget.Take(t0 + 61s));
  EXPECT_TRUE(budget.Take(t0 + 200s));
}
