/*
 * Tests when the lookup window gets its page and how the form paints around it. Typing and Enter
 * go to a headless window, and the results are read back as counts from the headless backend. The
 * painting tests first mark the page's place in the form's back buffer, then invalidate the form
 * and sample a pixel: the mark is still there where the form kept off, and gone where it painted.
 */
#include "AppFixture.h"
#include "controls/WinApi.h"
#include "graphics/CairoHandles.h"

namespace {
// Fills the form's back buffer where Page lies with magenta, so that what
// the next paint leaves there shows.
void MarkPage(TCustomForm& Form, const TRect& Page) {
  TCairoPtr cr(cairo_create(Form.BackBuffer()));
  cairo_set_source_rgb(cr.get(), 1, 0, 1);
  cairo_rectangle(cr.get(), Page.Left, Page.Top, Page.Width(), Page.Height());
  cairo_fill(cr.get());
}
// MarkPage's 1, 0, 1 as Pixel returns it; the two must change together.
constexpr std::uint32_t Magenta = 0xFF00FF;
}  // namespace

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
  // Typing is known to ready at least one page, not exactly one, so the count is compared with
  // itself.
  const int preloads = Headless().WebViewPreloads();
  w.Key('B');
  EXPECT_EQ(Headless().WebViewPreloads(), preloads) << "a browser that has its page readies no other";
}

TEST_F(AppFixture, ThePageLoadLineHasTheColourOfTheWindowsBorder) {
  Start();
  Fm->etwanwan->SetText(u"abc");
  Fm->btQueryClick(Fm->btQuery);
  ASSERT_EQ(Headless().WebViews().size(), 1u);
  // A TColor keeps blue in its high byte and red in its low one, ProgressColor the reverse: blue
  // FF, green DF, red 80 becomes 0x80DFFF.
  EXPECT_EQ(Fm->spbg->Pen()->Color(), static_cast<TColor>(0xFFDF80));
  EXPECT_EQ(WebView()->ProgressColor(), 0x80DFFFu);
}

TEST_F(AppFixture, RepaintingTheBrowsingWindowLeavesWhatThePageCoversToThePage) {
  THeadlessWindow& w = Start();
  const TRect page = LookUp(u"abc");
  ASSERT_FALSE(page.IsEmpty());
  MarkPage(*Fm, page);
  // Proves that a paint took place at all; without one the mark under the page would survive too.
  MarkPage(*Fm, TRect{600, 5, 610, 15});  // in the title strip

  Fm->Invalidate();
  EXPECT_EQ(w.Pixel(page.Left + page.Width() / 2, page.Top + page.Height() / 2), Magenta)
      << "the form does not paint under the page";
  EXPECT_EQ(w.Pixel(605, 10), 0x00A6DAu) << "the strip is painted again";
}

TEST_F(AppFixture, APageThatWaitsForItsFirstLoadHasItsPlacePaintedInTheFormsBackgroundUntilItShows) {
  // Set before the lookup, so that the view it makes is still waiting at the first paint.
  Headless().SetWebViewsAwaitFirstPage(true);
  THeadlessWindow& w = Start();
  const TRect page = LookUp(u"abc");
  ASSERT_FALSE(page.IsEmpty());
  const TPoint middle{page.Left + page.Width() / 2, page.Top + page.Height() / 2};
  const TPoint box{Fm->etwanwan->WindowOrigin().X + 4, Fm->etwanwan->WindowOrigin().Y + 4};
  ASSERT_TRUE(PtInRect(page, box)) << "the page is to cover the box";
  constexpr std::uint32_t background = 0xEEFDFF;  // the form's colour

  MarkPage(*Fm, page);
  Fm->Invalidate();
  EXPECT_FALSE(WebView()->Shown());
  EXPECT_EQ(w.Pixel(middle.X, middle.Y), background) << "the page's place is painted while it waits";
  EXPECT_EQ(w.Pixel(box.X, box.Y), background) << "what the page is to cover does not show through";

  WebView()->FinishLoad();
  EXPECT_TRUE(WebView()->Shown());
  // Marked afresh, because the paint above covered the first mark with the background.
  MarkPage(*Fm, page);
  Fm->Invalidate();
  EXPECT_EQ(w.Pixel(middle.X, middle.Y), Magenta) << "once the page shows, the form leaves its place to it";
}
