#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "web/ActionBudget.h"
#include "web/PageReports.h"

using namespace std::chrono_literals;

TEST(ActionBudget, OneThingPerFreshActionAndAFewWithinTheSpan) {
  TActionBudget budget(1s, 3, 60s);
  TActionBudget::TClock::time_point t0{};
  EXPECT_FALSE(budget.Take(t0)) << "nothing without an action";
  budget.Acted(t0);
  EXPECT_TRUE(budget.Take(t0 + 100ms));
  EXPECT_FALSE(budget.Take(t0 + 200ms)) << "a second thing from the same action";
  budget.Acted(t0 + 2s);
  EXPECT_FALSE(budget.Take(t0 + 3100ms)) << "an action more than a second old";
  budget.Acted(t0 + 10s);
  budget.Acted(t0 + 10s);
  EXPECT_TRUE(budget.Take(t0 + 10s));
  EXPECT_FALSE(budget.Take(t0 + 10s)) << "two actions at once are one";
  budget.Acted(t0 + 20s);
  EXPECT_TRUE(budget.Take(t0 + 20s));
  budget.Acted(t0 + 30s);
  EXPECT_FALSE(budget.Take(t0 + 30s)) << "a fourth within the minute";
  budget.Acted(t0 + 61s);
  EXPECT_TRUE(budget.Take(t0 + 61s)) << "the first has aged out of the span";
  budget.Acted(t0 + 70s);
  EXPECT_FALSE(budget.Take(t0 + 69s)) << "an action after the time asked about";
}

TEST(PageReports, FirstLineOfEachKindThenOneSummaryWhenThePageIsLeft) {
  TPageReports reports;
  EXPECT_EQ(reports.Report("refused addresses", "a"), "a");
  for (int i = 0; i < 1000; ++i) EXPECT_FALSE(reports.Report("refused addresses", "b"));
  EXPECT_EQ(reports.Report("refused downloads", "c"), "c");
  auto summary = reports.PageLeft();
  ASSERT_EQ(summary.size(), 1u) << "nothing held back of the downloads";
  EXPECT_EQ(summary[0], "1000 more refused addresses on this page");
  EXPECT_EQ(reports.Report("refused addresses", "d"), "d") << "a new page starts afresh";
  EXPECT_TRUE(reports.PageLeft().empty());
}

TEST(AddressForLine, CutsLongAddressesAtCharactersAndShowsControls) {
  const std::string longAscii(1000, 'a');
  const std::string cjk = std::string(199, 'x') + "名字";  // the cut falls inside 名
  struct Case {
    std::string uri;
    std::string line;
  } cases[] = {
      {"http://h/x", "http://h/x"},
      {"", ""},
      {longAscii, std::string(kLineAddressBytes, 'a') + "…"},
      {std::string(kLineAddressBytes, 'a'), std::string(kLineAddressBytes, 'a')},
      {cjk, std::string(199, 'x') + "…"},
      {"foo:\n\x1b[2Jx\x7f", "foo:\\x0A\\x1B[2Jx\\x7F"},
      {std::string(198, 'x') + "\n", std::string(198, 'x') + "…"},
  };
  for (const Case& c : cases) {
    std::string line = AddressForLine(c.uri);
    EXPECT_EQ(line, c.line) << c.uri.substr(0, 40);
    EXPECT_LE(line.size(), kLineAddressBytes + std::string("…").size());
  }
}
