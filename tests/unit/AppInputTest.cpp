/*
 * Checks how the lookup box swaps between its tip and real text as keys, characters, the mouse,
 * pasting and focus reach it. Put brings the box into a named state, and the table tests then call
 * one handler directly to see its decision alone. The later tests send whole keystrokes through
 * the headless window, where the key-down handler runs first and the character handler sees what
 * it left. Text gives the name without the tip, so a showing tip reads as empty.
 */
#include "AppFixture.h"

namespace {
// StateName indexes its list with these values, so the two must keep the same order.
enum TBoxState {
  tipShowing,
  oneCharCaretAfter,
  oneCharCaretBefore,
  twoCharsCaretAtEnd,
  allSelected,
  emptyNoTip,
  tipPartSelected
};

const char* StateName(TBoxState s) {
  static const char* names[] = {"tip", "a|", "|a", "ab|", "[abc]", "empty, no tip", "tip, part selected"};
  return names[s];
}
}  // namespace

class AppInputTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    Start();
  }
  // Each state is set up from scratch, so the rows of a table don't depend on the one before.
  void Put(TBoxState s) {
    TFsEdit* e = Fm->etwanwan;
    switch (s) {
      case tipShowing:
        // Emptied first, so no name from an earlier row is left behind the tip.
        e->SetText(u"");
        e->SetShowingTip(true);
        break;
      case oneCharCaretAfter:
        e->SetText(u"a");
        e->SetSelStart(1);
        break;
      case oneCharCaretBefore:
        e->SetText(u"a");
        e->SetSelStart(0);
        break;
      case twoCharsCaretAtEnd:
        e->SetText(u"ab");
        e->SetSelStart(2);
        break;
      case allSelected:
        e->SetText(u"abc");
        e->SelectAll();
        break;
      case emptyNoTip:  // hiding the tip always empties the box
        // The tip is shown first because it is hiding it that empties the box; the result is an
        // empty box with no tip.
        e->SetShowingTip(true);
        e->SetShowingTip(false);
        break;
      case tipPartSelected:  // "输[入旺]旺名称"
        e->SetText(u"");
        e->SetShowingTip(true);
        // Selects the second and third characters of the tip, leaving some on both sides.
        e->SetSelStart(1);
        e->SetSelLength(2);
        break;
    }
  }
};

// The handler runs alone, without the box's own editing after it. A key that passes therefore
// leaves the text as it was: Backspace on "ab" still reads "ab" here.
TEST_F(AppInputTest, KeyDownRowsFirstMatchWins) {
  struct Case {
    TBoxState state;
    Word key;
    bool swallowed;
    bool tipAfter;
    String textAfter;
  } cases[] = {
      // Backspace or Delete that would empty the box: the tip comes back.
      {allSelected, VK_BACK, true, true, u""},
      {allSelected, VK_DELETE, true, true, u""},
      {tipShowing, VK_BACK, true, true, u""},
      {tipShowing, VK_DELETE, true, true, u""},
      {emptyNoTip, VK_BACK, true, true, u""},
      {emptyNoTip, VK_DELETE, true, true, u""},
      {oneCharCaretAfter, VK_BACK, true, true, u""},
      {oneCharCaretBefore, VK_DELETE, true, true, u""},
      // ... and when it would not, the key goes on to the box.
      {oneCharCaretBefore, VK_BACK, false, false, u"a"},
      {oneCharCaretAfter, VK_DELETE, false, false, u"a"},
      {twoCharsCaretAtEnd, VK_BACK, false, false, u"ab"},
      // Part of the tip selected is not the whole (empty) text: the key
      // hides the tip and goes on to a box that is empty by then.
      {tipPartSelected, VK_BACK, false, false, u""},
      {tipPartSelected, VK_DELETE, false, false, u""},
      // Keys that edit nothing leave a showing tip alone.
      {tipShowing, VK_CONTROL, true, true, u""},
      {tipShowing, VK_MENU, true, true, u""},
      {tipShowing, VK_ESCAPE, true, true, u""},
      {tipShowing, VK_INSERT, true, true, u""},
      {tipShowing, VK_LWIN, true, true, u""},
      // Every other key hides it.
      {tipShowing, VK_SHIFT, false, false, u""},
      {tipShowing, VK_RWIN, false, false, u""},
      {tipShowing, VK_LEFT, false, false, u""},
      {tipShowing, VK_HOME, false, false, u""},
      {tipShowing, VK_END, false, false, u""},
      {tipShowing, 'V', false, false, u""},
      {twoCharsCaretAtEnd, 'X', false, false, u"ab"},
      {twoCharsCaretAtEnd, VK_CONTROL, true, false, u"ab"},
  };
  for (const auto& c : cases) {
    Put(c.state);
    // The handler takes the key by reference and sets it to 0 to swallow it, so it gets a copy and
    // the row keeps the original.
    Word key = c.key;
    Fm->etwanwanKeyDown(Fm->etwanwan, key, {});
    std::string what = std::string(StateName(c.state)) + " key " + std::to_string(c.key);
    EXPECT_EQ(key, c.swallowed ? 0 : c.key) << what;
    EXPECT_EQ(Fm->etwanwan->ShowingTip(), c.tipAfter) << what;
    EXPECT_EQ(Fm->etwanwan->Text(), c.textAfter) << what;
  }
}

TEST_F(AppInputTest, EnterRunsTheLookupAndIsNeverSwallowed) {
  for (TBoxState s : {tipShowing, twoCharsCaretAtEnd}) {
    // Clears the message boxes, so each round counts its own: one for the tip, which is an empty
    // name, and none for "ab".
    Headless().Reset();
    Put(s);
    Word key = VK_RETURN;
    Fm->etwanwanKeyDown(Fm->etwanwan, key, {});
    EXPECT_EQ(key, VK_RETURN);
    EXPECT_EQ(Headless().MessageBoxes().size(), s == tipShowing ? 1u : 0u);
  }
  // The second round's lookup has opened the browsing window.
  EXPECT_EQ(Fm->WindowState(), wsMaximized);
}

// The character handler brings the tip back but doesn't hide it: 'x' on the tip leaves it showing,
// since hiding is the work of the key-down handler that comes before it.
TEST_F(AppInputTest, KeyPressRowsSwallowOnlyTheBackspaceThatWouldEmpty) {
  struct Case {
    TBoxState state;
    Char key;
    bool swallowed;
    bool tipAfter;
  } cases[] = {
      {allSelected, u'\b', true, true},  {tipShowing, u'\b', true, true},
      {oneCharCaretAfter, u'\b', true, true}, {oneCharCaretBefore, u'\b', false, false},
      {twoCharsCaretAtEnd, u'\b', false, false}, {tipShowing, u'\r', false, true},
      {tipShowing, u'x', false, true},
      {emptyNoTip, u'\b', true, true},
      {tipPartSelected, u'\b', false, true},
  };
  for (const auto& c : cases) {
    Put(c.state);
    Char key = c.key;
    Fm->etwanwanKeyPress(Fm->etwanwan, key);
    std::string what = std::string(StateName(c.state)) + " char " + std::to_string(c.key);
    EXPECT_EQ(key, c.swallowed ? Char(0) : c.key) << what;
    EXPECT_EQ(Fm->etwanwan->ShowingTip(), c.tipAfter) << what;
  }
}

TEST_F(AppInputTest, TypingBackspacingAndPastingThroughTheKeyboard) {
  THeadlessWindow& w = Window();
  w.Key(VK_BACK);
  w.Key(VK_DELETE);
  EXPECT_TRUE(Fm->etwanwan->ShowingTip()) << "nothing of the tip is deleted";
  // The qualified call reads what the box really holds, tip included, where Text would give an
  // empty string.
  EXPECT_EQ(Fm->etwanwan->TCustomEdit::GetText(), u"输入旺旺名称");
  w.Key('A');
  w.Key('B');
  EXPECT_EQ(Fm->etwanwan->Text(), u"ab");
  w.Key(VK_BACK);
  EXPECT_EQ(Fm->etwanwan->Text(), u"a");
  EXPECT_FALSE(Fm->etwanwan->ShowingTip());
  // Backspace on the last character would empty the box, so the tip takes its place.
  w.Key(VK_BACK);
  EXPECT_TRUE(Fm->etwanwan->ShowingTip());
  EXPECT_EQ(Fm->etwanwan->Text(), u"");
  // Ctrl+V on the tip: the paste lands in an empty box.
  Headless().SetClipboardText(u"旺旺");
  // Ctrl alone must not hide the tip. The V that follows does, before the paste, so the name
  // doesn't land among the tip's characters.
  w.KeyDown(VK_CONTROL, {ssCtrl});
  EXPECT_TRUE(Fm->etwanwan->ShowingTip());
  w.Key('V', {ssCtrl});
  w.KeyUp(VK_CONTROL);
  EXPECT_EQ(Fm->etwanwan->Text(), u"旺旺");
  EXPECT_FALSE(Fm->etwanwan->ShowingTip());
}

// Either key first hides the tip and so empties the box. Backspace also sends a character, which
// finds the box empty, is swallowed and brings the tip back. Delete sends none, so the box stays
// empty without a tip.
TEST_F(AppInputTest, BackspaceOrDeleteOverPartOfTheTipNeverLeavesPartOfIt) {
  struct Case {
    Word key;
    bool tipAfter;  // Backspace's character then finds the box empty
  } cases[] = {{VK_BACK, true}, {VK_DELETE, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    Put(tipPartSelected);
    Window().Key(c.key);
    EXPECT_EQ(Fm->etwanwan->ShowingTip(), c.tipAfter);
    EXPECT_EQ(Fm->etwanwan->Text(), u"");
    EXPECT_EQ(Fm->etwanwan->TCustomEdit::GetText(), c.tipAfter ? u"输入旺旺名称" : u"");
  }
}

TEST_F(AppInputTest, TheTipCanBeNeitherSelectedNorClickedInto) {
  THeadlessWindow& w = Window();
  TPoint box{Fm->etwanwan->Left() + 40, Fm->etwanwan->Top() + 10};
  w.MouseMove(box.X, box.Y);
  EXPECT_TRUE(Fm->etwanwan->ShowingTip()) << "an empty box keeps its tip under the pointer";
  w.MouseDown(mbLeft, box.X, box.Y);
  // A drag of 60 pixels across the tip would select part of it in ordinary text; here start and
  // length stay 0.
  w.MouseMove(box.X + 60, box.Y);
  w.MouseUp(mbLeft, box.X + 60, box.Y);
  EXPECT_EQ(Fm->etwanwan->SelStart(), 0);
  EXPECT_EQ(Fm->etwanwan->SelLength(), 0);
  // The last argument marks the press as the second of a double-click, which would normally select
  // a word.
  w.MouseDown(mbLeft, box.X, box.Y, {}, true);
  w.MouseUp(mbLeft, box.X, box.Y);
  EXPECT_EQ(Fm->etwanwan->SelLength(), 0) << "double-click";
  w.MouseMove(5, 60);
  EXPECT_TRUE(Fm->etwanwan->ShowingTip());
}

TEST_F(AppInputTest, PastingFromTheContextMenuOnTheTipLeavesOnlyThePastedName) {
  THeadlessWindow& w = Window();
  // Stands in for the user's choice in the context menu: it answers with the index of the Paste
  // item, or -1 for choosing nothing. It has to be set before the right click opens the menu.
  w.SetPopupMenuHook([](TPoint, const std::vector<TPopupMenuItem>& Items) {
    for (size_t i = 0; i < Items.size(); ++i) {
      if (Items[i].Caption == u"&Paste") return static_cast<Integer>(i);
    }
    return -1;
  });
  Headless().SetClipboardText(u"旺旺");
  TPoint box{Fm->etwanwan->Left() + 40, Fm->etwanwan->Top() + 10};
  w.MouseMove(box.X, box.Y);
  ASSERT_TRUE(Fm->etwanwan->ShowingTip());
  w.MouseDown(mbRight, box.X, box.Y);
  w.MouseUp(mbRight, box.X, box.Y);
  EXPECT_FALSE(Fm->etwanwan->ShowingTip());
  EXPECT_EQ(Fm->etwanwan->TCustomEdit::GetText(), u"旺旺") << "never mixed with the tip";
  // Looks the name up as well, to show that nothing of the tip gets into the address.
  w.Key(VK_RETURN);
  ASSERT_NE(WebView(), nullptr);
  EXPECT_EQ(WebView()->Navigations().back(), u"http://vantrope.test/g/#username=旺旺");
}

// When the window opens, the box has the focus and still shows its tip. Focus that returns later
// hides it, leaving an empty box ready for typing.
TEST_F(AppInputTest, FocusComingBackHidesTheTipAfterOnEnter) {
  Fm->FocusControl(nullptr);
  EXPECT_TRUE(Fm->etwanwan->ShowingTip()) << "leaving an empty box shows the tip";
  Fm->etwanwan->SetFocus();
  EXPECT_FALSE(Fm->etwanwan->ShowingTip());
  EXPECT_EQ(Fm->etwanwan->Text(), u"");
}
