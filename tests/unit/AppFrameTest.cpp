/*
 * Checks what a point of the window counts as, which presses drag or size it, and which caption
 * buttons show in which state. Tests start in the small lookup window, and Browse takes one on to
 * the sizeable browsing window; none goes back, so lookup-mode checks come first. Hit tests and
 * system commands are sent to the form as messages, while presses go through the headless window,
 * which records the drags they start. The closing test makes its own applications, because it ends
 * one.
 */
#include "AppFixture.h"
#include "controls/WinApi.h"

class AppFrameTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    Start();
  }
  // The window's own answer for a client point.
  LRESULT HitAt(Integer X, Integer Y) {
    // WM_NCHITTEST carries screen coordinates, so the client point is converted first.
    TPoint s = Fm->ClientToScreen({X, Y});
    return Fm->Perform(WM_NCHITTEST, 0, MakeLParam(s.X, s.Y));
  }
  // Browsing mode in a 980 x 820 window that is not maximised.
  void Browse() {
    // showWeb leaves the window maximised; the restore button brings out the 980 x 820 bounds
    // beneath.
    Fm->showWeb(u"http://vantrope.test/g/#username=x");
    Fm->btnRestoreClick(Fm->btnRestore);
    ASSERT_EQ(Fm->ClientRect(), Rect(0, 0, 980, 820));
  }
  // One digit for each button in the order of the list, 1 for visible. "10111", for example, has
  // just the maximise button hidden.
  std::string Buttons() {
    std::string s;
    for (TFsImageButton* b : {Fm->btnMinimize, Fm->btnMaximize, Fm->btnRestore, Fm->btnClose, Fm->btQuery}) {
      s += b->Visible() ? '1' : '0';
    }
    return s;
  }
};

// In lookup mode even the outermost pixels move the window: {0, 90} and the last pixel {380, 178}
// are caption, not edges. A hidden button leaves its place to the caption, while visible controls
// keep their clicks.
TEST_F(AppFrameTest, LookupModeIsCaptionEverywhereButTheControls) {
  struct Case {
    const char* name;
    TPoint p;
    LRESULT hit;
  } cases[] = {
      {"title label", {30, 15}, HTCAPTION},
      {"top strip", {200, 5}, HTCAPTION},
      {"panel", {20, 60}, HTCAPTION},
      {"left edge", {0, 90}, HTCAPTION},
      {"bottom right corner", {380, 178}, HTCAPTION},
      {"hidden minimise button's place", {300, 10}, HTCAPTION},
      {"hidden maximise button's place", {330, 10}, HTCAPTION},
      {"close button", {360, 10}, HTCLIENT},
      {"query button", {260, 90}, HTCLIENT},
      {"logo", {20, 165}, HTCLIENT},
      {"link label", {270, 165}, HTCLIENT},
  };
  for (const auto& c : cases) EXPECT_EQ(HitAt(c.p.X, c.p.Y), c.hit) << c.name;
}

// At 980 x 820, x = 2 is the left edge but x = 5 is caption, and x = 977 and y = 817 are still
// edges. Edges win over the buttons: {900, 2} sizes the window and {900, 20} reaches the button.
TEST_F(AppFrameTest, BrowsingModeReportsTheEdgesFirst) {
  Browse();
  struct Case {
    TPoint p;
    LRESULT hit;
  } cases[] = {
      {{500, 3}, HTTOP},        {{500, 817}, HTBOTTOM},    {{2, 20}, HTLEFT},
      {{977, 20}, HTRIGHT},     {{2, 2}, HTTOPLEFT},       {{977, 2}, HTTOPRIGHT},
      {{2, 817}, HTBOTTOMLEFT}, {{977, 817}, HTBOTTOMRIGHT}, {{5, 20}, HTCAPTION},
      {{900, 2}, HTTOP},  // the upper rows of the caption buttons size the window
      {{960, 20}, HTCLIENT},    {{900, 20}, HTCLIENT},     {{0, 400}, HTLEFT},
  };
  for (const auto& c : cases) EXPECT_EQ(HitAt(c.p.X, c.p.Y), c.hit) << c.p.X << "," << c.p.Y;
  Fm->btnMaximizeClick(nullptr);
  EXPECT_EQ(HitAt(1917, 500), HTRIGHT) << "reported while maximised too";
}

TEST_F(AppFrameTest, PressesMoveOrResizeTheWindowAsTheHitTestSays) {
  THeadlessWindow& w = Window();
  w.Click(30, 15);
  w.Click(0, 90);
  // Asserted before the list is indexed, since reading past its end would crash the test.
  ASSERT_EQ(w.Drags().size(), 2u);
  EXPECT_EQ(w.Drags()[0].HitCode, HTCAPTION);
  EXPECT_EQ(w.Drags()[1].HitCode, HTCAPTION) << "no edges in lookup mode";
  Browse();
  w.MouseDown(mbLeft, 500, 818);
  w.MouseUp(mbLeft, 500, 818);
  ASSERT_EQ(w.Drags().size(), 3u);
  EXPECT_EQ(w.Drags()[2].HitCode, HTBOTTOM);
  EXPECT_EQ(w.CursorAt(979, 400), crSizeWE);
  EXPECT_EQ(w.CursorAt(2, 2), crSizeNWSE);
  Fm->btnMaximizeClick(nullptr);
  // The hit test still answers with an edge when maximised, as the test above shows, but the press
  // must not start a drag, so the count stays at three.
  w.Click(1919, 500);
  EXPECT_EQ(w.Drags().size(), 3u) << "a maximised window has no edges to drag";
  EXPECT_EQ(Fm->WindowState(), wsMaximized);
}

TEST_F(AppFrameTest, OnlyTheExactMinimiseCommandIsRefused) {
  EXPECT_EQ(Fm->Perform(WM_SYSCOMMAND, SC_MINIMIZE, 0), 0);
  EXPECT_EQ(Fm->WindowState(), wsNormal);
  // The refusal compares the whole command value, so the same command with a low bit set does
  // minimise.
  Fm->Perform(WM_SYSCOMMAND, SC_MINIMIZE + 1, 0);
  EXPECT_EQ(Fm->WindowState(), wsMinimized);
  // Undoes the minimising, so that Browse starts from a normal window.
  Fm->Perform(WM_SYSCOMMAND, SC_RESTORE, 0);
  Browse();
  Fm->btnMinimizeClick(nullptr);
  EXPECT_EQ(Fm->WindowState(), wsMinimized) << "the button minimises without a system command";
}

TEST_F(AppFrameTest, ButtonVisibilityFollowsTheWindowState) {
  // minimise, maximise, restore, close, query
  EXPECT_EQ(Buttons(), "00011");
  Fm->Perform(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  EXPECT_EQ(Buttons(), "00011") << "lookup mode: commands change no button";
  Fm->Perform(WM_SYSCOMMAND, SC_RESTORE, 0);
  Fm->showWeb(u"http://vantrope.test/g/#username=x");
  EXPECT_EQ(Buttons(), "10111");
  Fm->btnRestoreClick(nullptr);
  EXPECT_EQ(Buttons(), "11011");
  Fm->btnMaximizeClick(nullptr);
  EXPECT_EQ(Buttons(), "10111");
  Fm->btnMinimizeClick(nullptr);
  EXPECT_EQ(Buttons(), "10111") << "minimising through the button leaves the pair";
  // WmSetState plays the window manager changing the state by itself, with no button or command of
  // the form involved. The buttons must then fit the state that came back, maximised here and
  // normal further down.
  Window().WmSetState(wsMaximized);  // back from the taskbar
  EXPECT_EQ(Fm->WindowState(), wsMaximized);
  EXPECT_EQ(Buttons(), "10111");
  Fm->btnRestoreClick(nullptr);
  Fm->btnMinimizeClick(nullptr);
  Window().WmSetState(wsNormal);
  EXPECT_EQ(Fm->WindowState(), wsNormal);
  EXPECT_EQ(Buttons(), "11011");
}

TEST_F(AppFrameTest, FrameRectFollowsEverySizeChange) {
  Browse();
  Window().WmSetState(wsMaximized);
  EXPECT_EQ(Fm->lpRect(), Rect(0, 0, 1920, 1080));
  Fm->btnRestoreClick(nullptr);
  // A plain resize with no change of state has to update the rectangle too.
  Fm->SetBounds(Fm->Left(), Fm->Top(), 700, 500);
  EXPECT_EQ(Fm->lpRect(), Rect(0, 0, 700, 500));
}

TEST_F(AppFrameTest, ASecondLookupNavigatesAgainAndMaximisesAgain) {
  Fm->etwanwan->SetText(u"one");
  Window().Key(VK_RETURN);
  Fm->btnRestoreClick(nullptr);
  // Moves the window off its place, so the last check shows that the second lookup sets the bounds
  // anew: (1920 - 980) / 2 = 470 and (1080 - 820) / 2 = 130.
  Fm->SetBounds(10, 10, 600, 400);
  EXPECT_EQ(Fm->ActiveControl(), Fm->etwanwan) << "the box keeps the focus";
  Fm->etwanwan->SetText(u"two");
  Window().Key(VK_RETURN);
  EXPECT_EQ(WebView()->Navigations(),
            (std::vector<String>{u"http://vantrope.test/g/#username=one", u"http://vantrope.test/g/#username=two"}));
  EXPECT_EQ(Fm->WindowState(), wsMaximized);
  Fm->btnRestoreClick(nullptr);
  EXPECT_EQ(Fm->BoundsRect(), Bounds(470, 130, 980, 820));
}

TEST(AppClose, CloseEndsTheProgramOrTheModalLoop) {
  Headless().Reset();
  RegisterAppClasses();
  {
    TApplication app(nullptr);
    TFmNoBorderCustom* fm = nullptr;
    // CreateForm makes the first form the application's main form, and closing that ends the
    // program.
    app.CreateForm(fm);
    fm->Show();
    fm->btnCloseClick(fm->btnClose);
    EXPECT_TRUE(app.Terminated());
    EXPECT_FALSE(fm->Visible());
  }
  {
    TApplication app(nullptr);
    auto* fm = new TFmNoBorderCustom(&app);
    // ShowModal doesn't return until the form closes, so the click is queued beforehand and runs
    // inside the modal loop.
    Headless().Post([fm] { fm->btnCloseClick(fm->btnClose); });
    EXPECT_EQ(fm->ShowModal(), mrCancel);
    EXPECT_FALSE(app.Terminated());
  }
}
