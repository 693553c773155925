/*
 * Checks when a page is readied: not by Enter on an empty box, but by typing a name, while the
 * view and its navigation come with Enter.
 */
#include "AppFixture.h"
#include "WinApi.h"

TEST_F(AppFixture, StartsWithoutAPageAndEnterOnAnEmptyBoxReadiesNone) {
  THeadlessWindow& w = Start();
  w.Key(VK_RETURN);
  EXPECT_EQ(Headless().MessageBoxes().size(), 1u);
  EXPECT_TRUE(Headless().WebViews().empty());
  EXPECT_EQ(Headless().WebViewPreloads(), 0);
}

TEST_F(AppFixture, TypingANameReadiesAPageAheadOfTheLookupAndLoadsNothing) {
  THeadlessWindow& w = Start();
  w.Key('A');
  EXPECT_GE(Headless().WebViewPreloads(), 1);
  EXPECT_TRUE(Headless().WebViews().empty()) << "the page joins the window only for the lookup";
  EXPECT_EQ(w.Bounds().Width(), 381) << "the window stays in lookup mode";
  EXPECT_FALSE(Fm->canSize());

  w.Key(VK_RETURN);
  ASSERT_EQ(Headless().WebViews().size(), 1u);
  EXPECT_EQ(WebView()->Navigations(), std::vector<String>{u"http://vantrope.test/g/#username=a"});
  // A baseline taken after the lookup, so that the next key must add nothing to it.
  const int preloads = Headless().WebViewPreloads();
  w.Key('B');
  EXPECT_EQ(Headless().WebViewPreloads(), preloads) << "a browser that has its page readies no other";
}
