/*
 * Checks the way from a typed or pasted name to the address the page opens, and the window's look
 * before and after. A lookup trims the name and puts it unencoded after the # of the lookup page's
 * address; a name that ends up empty gives a message box and no page. The tests read the results
 * from the headless backend, which records navigations, message boxes and opened links. Loops
 * reset it for each row, so the counts start at zero.
 */
#include "AppFixture.h"
#include "controls/WinApi.h"

TEST_F(AppFixture, OpensWithTheTipAndTheCaretInTheBoxAndTheTimerTicksOnce) {
  Start();
  EXPECT_EQ(Fm->ActiveControl(), Fm->etwanwan);
  EXPECT_TRUE(Fm->etwanwan->ShowingTip());
  EXPECT_EQ(Fm->etwanwan->SelStart(), 0);
  EXPECT_EQ(Fm->etwanwan->SelLength(), 0);
  // The start-up timer has ticked during Start and switched itself off, which leaves one running
  // timer, the caret's.
  EXPECT_FALSE(Fm->tm1->Enabled());
  EXPECT_EQ(Headless().ActiveTimers(), 1u) << "only the focused box's caret blinks";
}

TEST_F(AppFixture, WindowOpensCentredAt381By179) {
  THeadlessWindow& w = Start();
  // Integer division rounds the odd remainders down: 1539 / 2 gives 769 from the left and 901 / 2
  // gives 450 from the top.
  EXPECT_EQ(w.Bounds(), Bounds((1920 - 381) / 2, (1080 - 179) / 2, 381, 179));
  EXPECT_EQ(w.Title(), u"Vantrope 增强版");
}

// Trimming takes spaces and tabs but not the wider Unicode blanks: a name of ideographic spaces
// alone counts as a name and is looked up.
TEST_F(AppFixture, LookupAddressIsTheTrimmedNameUnencoded) {
  struct Case {
    const char* name;
    String typed;
    String expected;  // the name part of the address
  } cases[] = {
      {"spaces and tabs around", u"  \tabc\t ", u"abc"},
      {"inner spaces and & # %", u"a b&c#d%e", u"a b&c#d%e"},
      {"Chinese", u"旺旺 测试", u"旺旺 测试"},
      {"ideographic spaces only", u"\u3000\u3000", u"\u3000\u3000"},
      {"no-break space kept", u"\u00a0x\u00a0", u"\u00a0x\u00a0"},
  };
  for (const auto& c : cases) {
    Headless().Reset();
    Fm->etwanwan->SetText(c.typed);
    Fm->btQueryClick(Fm->btQuery);
    ASSERT_NE(WebView(), nullptr) << c.name;
    EXPECT_EQ(WebView()->Navigations().back(), u"http://vantrope.test/g/#username=" + c.expected) << c.name;
    EXPECT_TRUE(Headless().MessageBoxes().empty()) << c.name;
  }
}

// Typing and pasting filter differently: control characters and lone surrogate halves are dropped
// when typed, while pasted control characters stay. Pasted line breaks become spaces, so the run
// between the two characters ends as one space and the outer ones are trimmed away.
TEST_F(AppFixture, HostileNamesGiveTheirOwnLookupOrTheEmptyNameMessage) {
  enum TInput { typed, pasted };
  const String longName(10000, u'名');
  struct Case {
    const char* name;
    TInput input;
    String text;
    String expected;  // the name part of the address; empty: the message box
  } cases[] = {
      {"10,000 characters", pasted, longName, longName},
      {"10,000 spaces around a name", pasted, String(5000, u' ') + u"ab" + String(5000, u' '), u"ab"},
      {"control characters inside, pasted", pasted, u"a\x01" u"b\x1b\x7f\tc", u"a\x01" u"b\x1b\x7f\tc"},
      {"control characters inside, typed: dropped", typed, u"a\x01" u"b\x1b" u"c\x7f", u"abc"},
      {"right-to-left text and marks", typed, u"\u202e\u05e9\u05dc\u05d5\u05dd\u200f", u"\u202e\u05e9\u05dc\u05d5\u05dd\u200f"},
      {"emoji, a lone half dropped", typed, u"\U0001F600\xD83D", u"\U0001F600"},
      {"a lone low half dropped", typed, u"\xDE00" u"x", u"x"},
      {"pasted line breaks join the lines", pasted, u"\r\n 旺\r\n\n旺 \n", u"旺 旺"},
      {"only line breaks and spaces", pasted, u"\r\n  \n\r", u""},
      {"only control characters, typed", typed, u"\x01\x02\x1f", u""},
      {"# ? / stay in the fragment", typed, u"a#b?c/d#", u"a#b?c/d#"},
      {"an address as a name", pasted, u"http://evil.example/x?y#z", u"http://evil.example/x?y#z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every row gets a new form. The old one is deleted before the reset, while the backend still
    // has its window.
    delete Fm;
    Headless().Reset();
    Fm = new TFmNoBorderCustom(Application);
    THeadlessWindow& w = Start();
    if (c.input == typed) {  // as the desktop backend delivers an input method's text
      // This key says that an input method is at work. Like other editing keys it hides the tip,
      // so the characters that follow land in an empty box.
      w.KeyDown(VK_PROCESSKEY);
      for (Char ch : c.text) w.Char(ch);
    } else {
      Headless().SetClipboardText(c.text);
      w.Key('V', {ssCtrl});
    }
    w.Key(VK_RETURN);
    if (c.expected.empty()) {
      // Either no page was created or it was never sent anywhere; both count as no lookup.
      EXPECT_TRUE(!WebView() || WebView()->Navigations().empty()) << "nothing is looked up";
      ASSERT_EQ(Headless().MessageBoxes().size(), 1u);
      EXPECT_EQ(Headless().MessageBoxes()[0].Text, u"请先输入要查询的旺旺名");
      continue;
    }
    EXPECT_TRUE(Headless().MessageBoxes().empty());
    ASSERT_NE(WebView(), nullptr);
    ASSERT_EQ(WebView()->Navigations().size(), 1u);
    const String& url = WebView()->Navigations()[0];
    // The name comes after the first #, so whatever it contains, even a whole address, the part
    // before must stay the same.
    EXPECT_EQ(url.substr(0, url.find(u'#')), u"http://vantrope.test/g/") << "host and path are the lookup page's";
    // Compares inside EXPECT_TRUE and prints 80 characters at most, so a failure with the
    // 10,000-character name doesn't flood the output.
    EXPECT_TRUE(url == u"http://vantrope.test/g/#username=" + c.expected) << ToUtf8(url.substr(0, 80));
  }
}

TEST_F(AppFixture, EmptyOrBlankNameAsksForOneAndChangesNothingElse) {
  THeadlessWindow& w = Start();
  for (String typed : {String(u""), String(u" \t "), String(u"\r\n")}) {
    Headless().Reset();
    Fm->etwanwan->SetText(typed);
    // Kept to show that a refused lookup neither moves nor grows the window.
    TRect before = Fm->BoundsRect();
    Fm->btQueryClick(Fm->btQuery);
    ASSERT_EQ(Headless().MessageBoxes().size(), 1u);
    const auto& box = Headless().MessageBoxes()[0];
    EXPECT_EQ(box.Text, u"请先输入要查询的旺旺名");
    EXPECT_EQ(box.Caption, u"Vantrope 增强版");
    EXPECT_EQ(box.Owner, &w);
    EXPECT_EQ(box.Type, MB_OK);
    EXPECT_EQ(Fm->ActiveControl(), Fm->etwanwan);
    EXPECT_EQ(Fm->BoundsRect(), before);
    EXPECT_FALSE(Fm->canSize());
    EXPECT_EQ(WebView(), nullptr) << "no page is created for nothing";
  }
}

TEST_F(AppFixture, EnterOnTheTipShowsTheMessageBoxAndEnterOnANameBrowses) {
  THeadlessWindow& w = Start();
  w.Key(VK_RETURN);
  EXPECT_EQ(Headless().MessageBoxes().size(), 1u);
  w.Key('A');
  w.Key('B');
  w.Key(VK_RETURN);
  ASSERT_NE(WebView(), nullptr);
  EXPECT_EQ(WebView()->Navigations().back(), u"http://vantrope.test/g/#username=ab");
  EXPECT_EQ(Fm->WindowState(), wsMaximized);
}

// The restored window is centred even where the screen is smaller, so its corner can be negative:
// (768 - 820) / 2 = -26. A width of 979 gives (979 - 980) / 2, which integer division cuts to 0.
TEST_F(AppFixture, ShowWebBoundsForScreenSizesAndEndsMaximised) {
  struct Case {
    TSize screen;
    TRect restore;
  } cases[] = {
      {{1920, 1080}, Bounds(470, 130, 980, 820)},
      {{1366, 768}, Bounds(193, -26, 980, 820)},
      {{800, 600}, Bounds(-90, -110, 980, 820)},
      {{979, 700}, Bounds(0, -60, 980, 820)},
  };
  for (const auto& c : cases) {
    delete Fm;
    Headless().Reset();
    Headless().SetScreenSize(c.screen);
    Fm = new TFmNoBorderCustom(Application);
    Start();
    Fm->showWeb(u"http://vantrope.test/g/#username=x");
    EXPECT_EQ(Fm->WindowState(), wsMaximized);
    EXPECT_TRUE(Fm->canSize());
    EXPECT_EQ(Fm->BoundsRect(), Rect(0, 0, c.screen.cx, c.screen.cy));
    EXPECT_EQ(Fm->lpRect(), Fm->ClientRect());
    // The centred bounds lie beneath the maximised window, so they can be read once it is
    // restored.
    Fm->btnRestoreClick(Fm->btnRestore);
    EXPECT_EQ(Fm->BoundsRect(), c.restore) << c.screen.cx;
    EXPECT_EQ(Fm->lpRect(), Rect(0, 0, 980, 820));
  }
}

TEST_F(AppFixture, BrowserFillsTheAreaBetweenTheStrips) {
  Start();
  // The label's distance from the foot of the 179-pixel lookup window; the same distance is
  // expected in the 820-pixel one.
  const Integer footerGap = 179 - Fm->lbUrl->Top();
  Fm->showWeb(u"http://vantrope.test/g/#username=x");
  Fm->btnRestoreClick(nullptr);
  // The page leaves one pixel free at each side, 31 at the top and 820 - 798 = 22 at the bottom.
  EXPECT_EQ(Fm->wb1->BoundsRect(), Rect(1, 31, 979, 798));
  EXPECT_TRUE(WebView()->Visible());
  EXPECT_EQ(WebView()->Bounds(), Rect(1, 31, 979, 798));
  EXPECT_EQ(820 - Fm->lbUrl->Top(), footerGap) << "the footer stays anchored";
  EXPECT_EQ(Fm->imgBottomLogo->Top(), 820 - 21);
  EXPECT_EQ(Fm->btnClose->Left(), 980 - 28);
}

TEST_F(AppFixture, LinkLabelHoverColourAndVendorPage) {
  THeadlessWindow& w = Start();
  TPoint label{Fm->lbUrl->Left() + 3, Fm->lbUrl->Top() + 3};
  w.MouseMove(label.X, label.Y);
  EXPECT_EQ(Fm->lbUrl->Font()->Color(), clWhite);
  // A point away from the label, so the pointer leaves it and the first colour comes back.
  w.MouseMove(150, 60);
  EXPECT_EQ(Fm->lbUrl->Font()->Color(), static_cast<TColor>(15785678));
  w.Click(label.X, label.Y);
  w.Click(Fm->imgBottomLogo->Left() + 5, Fm->imgBottomLogo->Top() + 5);
  EXPECT_EQ(Headless().ShellOpens(), (std::vector<String>{u"http://vantrope.test", u"http://vantrope.test"}));
  Headless().SetShellOpenFails(true);
  w.Click(label.X, label.Y);  // a failed open is silent
  EXPECT_TRUE(Headless().MessageBoxes().empty());
}

TEST_F(AppFixture, HintsFollowThePointer) {
  THeadlessWindow& w = Start();
  w.MouseMove(Fm->lbUrl->Left() + 3, Fm->lbUrl->Top() + 3);
  EXPECT_EQ(w.Hint(), u"点击使用 更多工具");
  w.MouseMove(Fm->etwanwan->Left() + 10, Fm->etwanwan->Top() + 10);
  EXPECT_EQ(w.Hint(), u"输入旺旺名称");
  w.MouseMove(150, 60);
  EXPECT_EQ(w.Hint(), u"");
}

TEST_F(AppFixture, ASiteSetAtRunTimeMakesTheAddressesAndTheLinkCaption) {
  // Both edges are measured before the site changes, since the longer caption moves the left one.
  const Integer left = Fm->lbUrl->Left(), right = Fm->lbUrl->Left() + Fm->lbUrl->Width();
  Fm->SetLookupSite({"https", "lookup.example.net", "8443"});
  THeadlessWindow& w = Start();
  // The caption has host and port but no scheme, while the opened address has all three.
  EXPECT_EQ(Fm->lbUrl->Caption(), u"lookup.example.net:8443");
  EXPECT_EQ(Fm->lbUrl->Left() + Fm->lbUrl->Width(), right) << "the link keeps its right edge";
  EXPECT_LT(Fm->lbUrl->Left(), left) << "and grows to the left";
  w.Click(Fm->imgBottomLogo->Left() + 5, Fm->imgBottomLogo->Top() + 5);
  EXPECT_EQ(Headless().ShellOpens(), std::vector<String>{u"https://lookup.example.net:8443"});
  Fm->etwanwan->SetText(u" 旺旺 ");
  Fm->btQueryClick(Fm->btQuery);
  ASSERT_NE(WebView(), nullptr);
  EXPECT_EQ(WebView()->Navigations().back(), u"https://lookup.example.net:8443/g/#username=旺旺");
  // 381 is the lookup window's width, so 381 - right is the gap the link had there, and the wider
  // window must keep it.
  EXPECT_EQ(Fm->ClientWidth() - (Fm->lbUrl->Left() + Fm->lbUrl->Width()), 381 - right)
      << "still anchored to the right in browsing mode";
}
