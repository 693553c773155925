// The browsing window's keys, side buttons, find strip, zoom and full
// screen, with the in-memory backend playing the page.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "AppFixture.h"
#include "controls/WinApi.h"

namespace {
using Calls = std::vector<std::string>;
// Function keys have consecutive codes, so each one is F1 plus an offset: F3 is two after F1 and
// F11 is ten after it.
constexpr Word VK_F3 = VK_F1 + 2, VK_F5 = VK_F1 + 4, VK_F11 = VK_F1 + 10;

// Tests compare complete call lists, so a call the window makes once too often fails them just as
// a missing one does. Browse starts a list and TakeCalls ends it and begins the next.
class AppBrowsing : public AppFixture {
 protected:
  // A lookup done, the page loaded and the calls so far forgotten.
  THeadlessWindow& Browse() {
    // The order counts: the window must be shown before the lookup, and the load must end before
    // the calls are cleared. With the load finished, Escape has nothing to stop, which the key
    // tests rely on.
    THeadlessWindow& w = Start();
    LookUp(u"abc");
    WebView()->FinishLoad();
    WebView()->ClearCalls();
    return w;
  }
  // A key as the page gets it: whether the window used it.
  bool PageKey(Word Key, TShiftState Shift = {}) { return WebView()->Sink()->WebKeyDown(Key, Shift); }
  Calls TakeCalls() {
    // Copied before the clear, so each check covers just the calls made since the last one.
    Calls calls = WebView()->Calls();
    WebView()->ClearCalls();
    return calls;
  }
};

// Each row goes in twice: through the sink, as a key the page received, and through the window,
// where the lookup box still has the focus. Either way must make exactly one call.
TEST_F(AppBrowsing, KeysInThePageAndInTheCoveredBoxGiveTheSameCommands) {
  THeadlessWindow& w = Browse();
  const struct {
    Word Key;
    TShiftState Shift;
    const char* Call;
  } cases[] = {
      {VK_LEFT, {ssAlt}, "back"},
      {VK_RIGHT, {ssAlt}, "forward"},
      {VK_F5, {}, "reload"},
      {'R', {ssCtrl}, "reload"},
      {VK_F5, {ssShift}, "reload bypassing cache"},
      {'R', {ssCtrl, ssShift}, "reload bypassing cache"},
      {'P', {ssCtrl}, "print"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(PageKey(c.Key, c.Shift)) << c.Call;
    EXPECT_EQ(TakeCalls(), Calls{c.Call}) << "from the page";
    w.KeyDown(c.Key, c.Shift);
    EXPECT_EQ(TakeCalls(), Calls{c.Call}) << "from the box";
  }

  // What the page and the box use themselves gives nothing.
  EXPECT_FALSE(PageKey('A'));
  EXPECT_FALSE(PageKey(VK_ESCAPE)) << "nothing loads";
  w.Key('A');
  w.KeyDown(VK_LEFT, {ssCtrl});
  EXPECT_EQ(TakeCalls(), Calls{});

  // The Escape refused above is now taken, because a load is running. One press from each side
  // gives the two stops.
  WebView()->SetLoading(true);
  EXPECT_TRUE(PageKey(VK_ESCAPE));
  w.KeyDown(VK_ESCAPE);
  EXPECT_EQ(TakeCalls(), (Calls{"stop", "stop"}));
}

TEST_F(AppBrowsing, TheMouseSideButtonsGoBackAndForwardOthersAreThePages) {
  Browse();
  EXPECT_TRUE(WebView()->Sink()->WebButtonDown(8));
  EXPECT_TRUE(WebView()->Sink()->WebButtonDown(9));
  EXPECT_FALSE(WebView()->Sink()->WebButtonDown(10));
  EXPECT_EQ(TakeCalls(), (Calls{"back", "forward"}));
}

// Start without a lookup leaves the window in lookup mode with no page, so Ctrl+F has nothing to
// search and F11 must not fill the screen with the small window.
TEST_F(AppBrowsing, KeysGiveNoBrowsingCommandsBeforeTheFirstLookup) {
  THeadlessWindow& w = Start();
  w.KeyDown('F', {ssCtrl});
  w.KeyDown(VK_F11);
  EXPECT_EQ(Fm->Browsing().FindStrip(), nullptr);
  EXPECT_FALSE(Fm->FullScreen());
}

TEST_F(AppBrowsing, TheFindStripCountsStepsRoundAndClosesWithEscape) {
  THeadlessWindow& w = Browse();
  // Taken before the strip opens and compared again at the end, to show that closing gives the
  // page back exactly the room it lost.
  const TRect page = WebView()->Bounds();
  w.KeyDown('F', {ssCtrl});
  TFindStrip* strip = Fm->Browsing().FindStrip();
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(Fm->ActiveControl(), strip->etFind);
  EXPECT_EQ(WebView()->Bounds().Bottom, strip->Top()) << "the page makes room for the strip";
  EXPECT_LT(WebView()->Bounds().Height(), page.Height());
  EXPECT_EQ(strip->Top() + strip->Height(), Fm->imgBottom->Top()) << "above the window's foot";

  w.Type(u"word");
  // Each character searches anew for the whole text so far, so four characters make four calls.
  EXPECT_EQ(TakeCalls(), (Calls{"find w", "find wo", "find wor", "find word"}));
  // The match count arrives from the page through the sink. A fresh count starts at the first
  // match, hence 1/3.
  WebView()->Sink()->WebFound(3);
  EXPECT_EQ(strip->lbFindCount->Caption(), u"1/3");

  // With three matches the position runs 1, 2 (Enter), 3 and 1 (F3 twice), 3 (Shift+Enter), 2
  // (Shift+F3 from the page). That is three steps forward and two back, wrapping once each way.
  w.Key(VK_RETURN);
  EXPECT_EQ(strip->lbFindCount->Caption(), u"2/3");
  w.KeyDown(VK_F3);
  w.KeyDown(VK_F3);
  EXPECT_EQ(strip->lbFindCount->Caption(), u"1/3") << "round the page";
  w.KeyDown(VK_RETURN, {ssShift});
  EXPECT_EQ(strip->lbFindCount->Caption(), u"3/3");
  EXPECT_TRUE(PageKey(VK_F3, {ssShift}));
  EXPECT_EQ(strip->lbFindCount->Caption(), u"2/3");
  EXPECT_EQ(TakeCalls(), (Calls{"find next", "find next", "find next", "find previous", "find previous"}));

  // Deleting a character is a new search, for "wor". A count of zero shows 0/0 in red.
  w.Key(VK_BACK);
  WebView()->Sink()->WebFound(0);
  EXPECT_EQ(strip->lbFindCount->Caption(), u"0/0");
  EXPECT_EQ(strip->lbFindCount->Font()->Color(), clRed);

  w.KeyDown(VK_ESCAPE);
  EXPECT_EQ(Fm->Browsing().FindStrip(), nullptr);
  // The strip is still read here after FindStrip has become null, so closing must hide it and not
  // free it at once.
  EXPECT_FALSE(strip->Visible());
  EXPECT_EQ(Fm->ActiveControl(), Fm->etwanwan) << "the keyboard goes back to the box";
  EXPECT_EQ(WebView()->Bounds(), page);
  EXPECT_EQ(TakeCalls(), (Calls{"find wor", "end find"}));
}

// Where the strip was opened from decides who gets the keyboard at its close: opened from the
// page, closing adds a "focus" call, which the Escape in the test above, opened from the box,
// doesn't make.
TEST_F(AppBrowsing, FindOpenedFromThePageGivesThePageTheKeyboardBack) {
  Browse();
  EXPECT_TRUE(PageKey('F', {ssCtrl}));
  ASSERT_NE(Fm->Browsing().FindStrip(), nullptr);
  Fm->Browsing().FindStrip()->btFindCloseClick(nullptr);
  EXPECT_EQ(TakeCalls(), (Calls{"end find", "focus"}));

  // F3 opens it again.
  EXPECT_TRUE(PageKey(VK_F3));
  EXPECT_NE(Fm->Browsing().FindStrip(), nullptr);
}

TEST_F(AppBrowsing, ScreenReadersSeeTheFindStripNamedAndItsCountAsText) {
  THeadlessWindow& w = Browse();
  w.KeyDown('F', {ssCtrl});
  w.Type(u"word");
  WebView()->Sink()->WebFound(4);
  TFindStrip* strip = Fm->Browsing().FindStrip();
  ASSERT_NE(strip, nullptr);
  std::map<TAccessibleId, TAccessibleNode> seen;
  // Nodes are keyed by their id, so the order in which the window lists them doesn't matter.
  for (TAccessibleNode& node : w.AccessibleNodes()) seen[node.Id] = node;
  const struct {
    TControl* Control;
    TAccessibleRole Role;
    String Name;
  } expected[] = {
      {strip->etFind, arEntry, u"Find in page"},
      {strip->btFindPrevious, arPushButton, u"Previous match"},
      {strip->btFindNext, arPushButton, u"Next match"},
      {strip->btFindClose, arPushButton, u"Close the find bar"},
      {strip->lbFindCount, arLabel, u"1/4"},
  };
  for (const auto& e : expected) {
    // A node's id is the address of its control, which is how a control is matched to what a
    // screen reader sees.
    auto it = seen.find(reinterpret_cast<TAccessibleId>(e.Control));
    ASSERT_NE(it, seen.end()) << ToUtf8(e.Name);
    EXPECT_EQ(it->second.Role, e.Role) << ToUtf8(e.Name);
    EXPECT_EQ(it->second.Name, e.Name);
  }
  // The loop above has already asserted that this node exists; otherwise the index operator would
  // quietly insert an empty one.
  EXPECT_TRUE(seen[reinterpret_cast<TAccessibleId>(strip->etFind)].States.Contains(asFocused));
}

class AppZoom : public AppBrowsing {
 protected:
  void SetUp() override {
    AppBrowsing::SetUp();
    // mkdtemp writes the unique name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/vantrope-zoom-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    Folder = tmpl;
    // The path inside the fresh folder doesn't exist yet, so keeping a zoom also has to work the
    // first time.
    Fm->KeepZoomIn(Folder + "/vantrope");
  }
  void TearDown() override {
    // The form goes first, so its folder is removed when nothing uses it any more.
    AppBrowsing::TearDown();
    std::filesystem::remove_all(Folder);
  }
  std::string Folder;
};

TEST_F(AppZoom, KeysAndTheWheelZoomShowItAndTheSiteKeepsItAcrossStarts) {
  THeadlessWindow& w = Browse();
  w.KeyDown(VK_OEM_PLUS, {ssCtrl});
  EXPECT_EQ(TakeCalls(), (Calls{"zoom 110", "notice 110 %"}));
  // Wheel steps add up, and a negative one zooms in. Two halves make one step, 110 to 120; +1 goes
  // back to 110; -2 climbs two levels, through 120 to 133, in a single call.
  WebView()->Sink()->WebZoomWheel(-0.5);
  EXPECT_EQ(TakeCalls(), Calls{}) << "half a notch of a touchpad";
  WebView()->Sink()->WebZoomWheel(-0.5);
  WebView()->Sink()->WebZoomWheel(1);
  WebView()->Sink()->WebZoomWheel(-2);
  EXPECT_EQ(TakeCalls(), (Calls{"zoom 120", "notice 120 %", "zoom 110", "notice 110 %", "zoom 133", "notice 133 %"}));
  EXPECT_TRUE(PageKey(VK_OEM_MINUS, {ssCtrl}));
  EXPECT_EQ(WebView()->Zoom(), 120);

  // The program starts again: the site's page opens at its zoom.
  delete Fm;
  Fm = new TFmNoBorderCustom(Application);
  // The new form knows nothing of the old one's path, so it is given again, and before Browse so
  // that the page opens at the kept zoom.
  Fm->KeepZoomIn(Folder + "/vantrope");
  THeadlessWindow& again = Browse();
  EXPECT_EQ(WebView()->Zoom(), 120);

  Fm->wb1->Navigate(u"http://other.test/");
  WebView()->FinishLoad();
  EXPECT_EQ(TakeCalls(), Calls{"zoom 100"}) << "another site has its own";
  // A different name on the same host: the zoom belongs to the site and not to the full address.
  // The notice appears on coming back to 120, while the move to 100 above showed none.
  Fm->wb1->Navigate(u"http://vantrope.test/g/#username=b");
  WebView()->FinishLoad();
  EXPECT_EQ(TakeCalls(), (Calls{"zoom 120", "notice 120 %"}));
  again.KeyDown('0', {ssCtrl});
  EXPECT_EQ(WebView()->Zoom(), 100);
}

TEST_F(AppBrowsing, F11FillsTheScreenAndEscapeOrF11LeavesItMaximised) {
  THeadlessWindow& w = Browse();
  ASSERT_EQ(w.State(), wsMaximized);
  // Two rounds, one for each way out, so the second also shows that full screen can be entered
  // again after it was left. Escape leaves it here because no load is running.
  for (Word leave : {VK_ESCAPE, VK_F11}) {
    EXPECT_TRUE(PageKey(VK_F11));
    EXPECT_TRUE(w.FullScreen());
    EXPECT_TRUE(Fm->FullScreen());
    w.KeyDown(leave);
    EXPECT_FALSE(w.FullScreen());
    EXPECT_EQ(w.State(), wsMaximized);
    EXPECT_TRUE(Fm->btnRestore->Visible());
    EXPECT_FALSE(Fm->btnMaximize->Visible());
  }
}

// One typed character is enough, well before any lookup. The address has neither the path nor the
// typed text.
TEST_F(AppBrowsing, TypingReadiesTheLookupSitesAddress) {
  THeadlessWindow& w = Start();
  w.Key('A');
  EXPECT_EQ(Headless().PreloadedUrl(), u"http://vantrope.test");
}
}  // namespace
