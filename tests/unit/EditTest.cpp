/*
 * Drives a TEdit through a headless window and checks what it reports and what it paints: text,
 * caret, selection, clipboard, undo, events, timers and pixels. A test usually sets the edit's
 * state through its properties, sends keys, characters or mouse input through the THeadlessWindow
 * that Show() returns, and compares the result with a table or with a second rendering. The table
 * tests reuse the one edit made in SetUp, so their loops set the state a case depends on before
 * sending its input. Positions and lengths count UTF-16 units, so an emoji takes two. Time moves
 * only through AdvanceTime in the caret tests, which makes blinking exact to the millisecond.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>
#include <functional>

#include "FormFixture.h"
#include "controls/StdCtrls.h"
#include "controls/WinApi.h"
#include "streaming/FormReader.h"

namespace {

// The input helpers and mouse calls take a shift state as a set, so a combination such as
// Ctrl+Shift is one constant with two members.
constexpr TShiftState kShift{ssShift};
constexpr TShiftState kCtrl{ssCtrl};
constexpr TShiftState kCtrlShift{ssCtrl, ssShift};

// One step of input: a key as a keyboard makes it (key-down, its
// character, key-up), text as an input method commits it, or a bare
// character message.
struct TInput {
  // Decides which fields count: kKey reads Key and Shift, while kText and kChar read Text and
  // leave Key at 0.
  enum TKind { kKey, kText, kChar } Kind;
  Word Key = 0;
  TShiftState Shift;
  String Text;
};
TInput K(Word Key, TShiftState Shift = {}) { return {TInput::kKey, Key, Shift, {}}; }
TInput T(const String& Text) { return {TInput::kText, 0, {}, Text}; }
// The character is one UTF-16 unit, so a test can send half of a surrogate pair by itself, as
// C(0xDE00) does, which T cannot express as clearly.
TInput C(Char Ch) { return {TInput::kChar, 0, {}, String(1, Ch)}; }

class EditTest : public FormFixture {
 protected:
  // The base class goes first because NewEdit uses its Form as owner and parent. Each test
  // therefore starts with one edit on the form, made before any Show().
  void SetUp() override {
    FormFixture::SetUp();
    RegisterEditClasses();
    Edit = NewEdit(10, 10, 240);
  }

  // The form is passed as owner, so the tests hold plain pointers and do not delete the edits. The
  // height is fixed at 26, which the masked-text comparison relies on when it walks 26 rows.
  TEdit* NewEdit(Integer Left, Integer Top, Integer Width) {
    auto* e = new TEdit(Form);
    e->SetParent(Form);
    e->SetBounds(Left, Top, Width, 26);
    // A font of its own at a fixed height keeps the text widths independent of the form's font.
    e->SetParentFont(false);
    e->Font()->SetHeight(-16);
    return e;
  }

  // Whether the focused edit's caret shows now.
  static bool CaretShown(THeadlessWindow& W) {
    // Samples one pixel in the caret's leftmost column, halfway down. Black there means the caret
    // is drawn, so the check needs a background that is not black and no glyph stroke at that
    // spot.
    const TRect caret = W.ImeArea();
    return W.Pixel(caret.Left, (caret.Top + caret.Bottom) / 2) == 0x000000u;
  }

  // Replays the steps in order through the window, not by calling the edit, so they go to
  // whichever control has the focus.
  static void Run(THeadlessWindow& W, const std::vector<TInput>& Inputs) {
    for (const TInput& in : Inputs) {
      switch (in.Kind) {
        case TInput::kKey: W.Key(in.Key, in.Shift); break;
        case TInput::kText: W.Type(in.Text); break;
        // Only the first unit of Text is sent, so Text must not be empty for a kChar step; C
        // always gives it exactly one.
        case TInput::kChar: W.Char(in.Text[0]); break;
      }
    }
  }

  // Where text position K of E lies in the form's client area (a pixel
  // right of the edge, so that it is the nearest edge), vertically centred.
  static TPoint At(TCustomEdit* E, Integer K) {
    // Measures the text before K with the edit's own font on a separate canvas. No scroll offset
    // is taken into account, so the point is right only while the line is not scrolled, and a
    // masked text would be measured by its real characters.
    TCanvas canvas;
    canvas.SetFont(E->Font());
    TPoint origin = E->WindowClientOffset();
    return {origin.X + TCustomEdit::TextMargin + canvas.TextWidth(E->Text().substr(0, K)) + 1,
            origin.Y + E->ClientHeight() / 2};
  }

  // The window's pixels as they show now.
  static std::vector<unsigned char> Pixels(THeadlessWindow& W) {
    // The bytes are copied out of the surface, so that one picture can be kept while the window is
    // painted again and then compared with it.
    cairo_surface_t* s = W.Snapshot();
    const unsigned char* data = cairo_image_surface_get_data(s);
    return {data, data + cairo_image_surface_get_stride(s) * cairo_image_surface_get_height(s)};
  }

  // A line long enough to be laid out and drawn in pieces, with Latin and
  // CJK words, letters that join and glyphs that reach past their piece.
  static String LongLine() {
    // The phrase has 25 units, so the loop ends after 24 copies with exactly 600.
    String line;
    while (line.size() < 600) line += u"fly jiffy 增强版 Wolf, f/j; ";
    return line;
  }

  // Set anew by SetUp for each test and owned by the form.
  TEdit* Edit = nullptr;
};

// Runs one table of starting state, input and expected state. In "a😀b" the letter a is unit 0, the
// pair is units 1 and 2, and b is unit 3, so two Left keys from 4 go to 3 and then to 1, past both
// halves at once. A second Ctrl+Z undoes the first: "xabc" becomes "x" and then "xabc" again. In
// the case of the lone halves the second half comes first, so the two never form a pair, and only
// the x remains.
TEST_F(EditTest, KeysAndCharactersEditTheTextCaretAndSelection) {
  struct Case {
    const char* name;
    String text;
    Integer selStart, selLength;
    std::vector<TInput> inputs;
    String expected;
    Integer expectedStart, expectedLength;
  } cases[] = {
      {"typing inserts at the caret", u"ad", 1, 0, {T(u"bc")}, u"abcd", 3, 0},
      {"typing replaces the selection", u"abcd", 1, 2, {T(u"X")}, u"aXd", 2, 0},
      {"backspace deletes before the caret", u"abc", 3, 0, {K(VK_BACK)}, u"ab", 2, 0},
      {"backspace deletes the selection", u"abcd", 1, 2, {K(VK_BACK)}, u"ad", 1, 0},
      {"delete deletes after the caret", u"abc", 0, 0, {K(VK_DELETE)}, u"bc", 0, 0},
      {"nothing to delete at the ends", u"abc", 0, 0, {K(VK_BACK), K(VK_END), K(VK_DELETE)}, u"abc", 3, 0},
      {"left collapses a selection to its start", u"abcd", 1, 2, {K(VK_LEFT)}, u"abcd", 1, 0},
      {"right collapses a selection to its end", u"abcd", 1, 2, {K(VK_RIGHT)}, u"abcd", 3, 0},
      {"shift extends from the anchor",
       u"abcd", 1, 0, {K(VK_RIGHT, kShift), K(VK_RIGHT, kShift)}, u"abcd", 1, 2},
      {"shift crosses the anchor",
       u"abcd", 2, 0, {K(VK_RIGHT, kShift), K(VK_LEFT, kShift), K(VK_LEFT, kShift)}, u"abcd", 1, 1},
      {"shift+home", u"abcd", 2, 0, {K(VK_HOME, kShift)}, u"abcd", 0, 2},
      {"shift+end", u"abcd", 1, 0, {K(VK_END, kShift)}, u"abcd", 1, 3},
      {"ctrl+A selects all", u"abcd", 1, 0, {K('A', kCtrl)}, u"abcd", 0, 4},
      {"ctrl+shift+left selects a word", u"foo bar", 7, 0, {K(VK_LEFT, kCtrlShift)}, u"foo bar", 4, 3},
      {"ctrl+backspace deletes a word and its character nothing more",
       u"foo bar", 7, 0, {K(VK_BACK, kCtrl)}, u"foo ", 4, 0},
      {"ctrl+letters insert nothing", u"ab", 2, 0, {K('B', kCtrl), K('Q', kCtrl)}, u"ab", 2, 0},
      {"control characters insert nothing",
       u"ab", 1, 0, {C(27), C(13), C(9), C(1), C(0x7F)}, u"ab", 1, 0},
      {"arrows step over a surrogate pair", u"a😀b", 4, 0, {K(VK_LEFT), K(VK_LEFT)}, u"a😀b", 1, 0},
      {"shift+right selects a whole pair", u"a😀b", 1, 0, {K(VK_RIGHT, kShift)}, u"a😀b", 1, 2},
      {"backspace deletes a whole pair", u"a😀b", 3, 0, {K(VK_BACK)}, u"ab", 1, 0},
      {"delete deletes a whole pair", u"a😀b", 1, 0, {K(VK_DELETE)}, u"ab", 1, 0},
      {"a pair typed in two halves lands whole", u"ab", 1, 0, {T(u"😀")}, u"a😀b", 3, 0},
      {"a lone half is dropped", u"ab", 1, 0, {C(0xDE00), C(0xD83D), T(u"x")}, u"axb", 2, 0},
      {"Chinese from the input method", u"", 0, 0, {T(u"中文输入")}, u"中文输入", 4, 0},
      {"ctrl+left stops between Chinese and Latin", u"abc中文def", 8, 0,
       {K(VK_LEFT, kCtrl), K(VK_LEFT, kCtrl)}, u"abc中文def", 3, 0},
      {"undo takes back a run of typing", u"x", 1, 0, {T(u"abc"), K('Z', kCtrl)}, u"x", 1, 0},
      {"undo twice brings it back", u"x", 1, 0, {T(u"abc"), K('Z', kCtrl), K('Z', kCtrl)}, u"xabc", 4, 0},
      {"a caret move starts a new undo step",
       u"", 0, 0, {T(u"ab"), K(VK_LEFT), T(u"c"), K('Z', kCtrl)}, u"ab", 1, 0},
      {"a run of backspaces is undone at once", u"abcd", 4, 0,
       {K(VK_BACK), K(VK_BACK), K('Z', kCtrl)}, u"abcd", 4, 0},
  };
  THeadlessWindow& w = Show();
  // Keys go to the focused control, so without this the whole table would fail for a reason that
  // has nothing to do with editing.
  ASSERT_EQ(Form->ActiveControl(), Edit);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The text comes first because the selection is clamped to it, and the start comes before the
    // length because the length is counted from the start.
    Edit->SetText(c.text);
    Edit->SetSelStart(c.selStart);
    Edit->SetSelLength(c.selLength);
    Run(w, c.inputs);
    EXPECT_EQ(ToUtf8(Edit->Text()), ToUtf8(c.expected));
    EXPECT_EQ(Edit->SelStart(), c.expectedStart);
    EXPECT_EQ(Edit->SelLength(), c.expectedLength);
  }
}

// The handlers see a key before the edit does, and setting it to 0 stops it. End puts the caret at
// 2, Left is swallowed, Home moves it to 0 and Delete is swallowed, so the text is still "ab". Of
// the typed "xq" the x is dropped and the q arrives as Q, which gives "Qab" with the caret at 1.
TEST_F(EditTest, OwnerKeyEventsRunFirstAndASwallowedKeyNeverReachesTheEdit) {
  struct TOwner : TObject {
    void KeyDown(TObject*, Word& Key, TShiftState) {
      if (Key == VK_DELETE || Key == VK_LEFT) Key = 0;
    }
    void KeyPress(TObject*, Char& Key) {
      if (Key == u'x') Key = 0;
      if (Key == u'q') Key = u'Q';
    }
  } owner;
  Edit->SetOnKeyDown(Event<&TOwner::KeyDown>(&owner));
  Edit->SetOnKeyPress(Event<&TOwner::KeyPress>(&owner));
  THeadlessWindow& w = Show();
  Edit->SetText(u"ab");
  Run(w, {K(VK_END), K(VK_LEFT), K(VK_HOME), K(VK_DELETE), T(u"xq")});
  EXPECT_EQ(Edit->Text(), u"Qab");
  EXPECT_EQ(Edit->SelStart(), 1);
}

// In this text of 18 units the words start at 0, 4, 8, 13 and 15, and the punctuation forms stops
// of its own at 7 and 11. Spaces go with what stands before them, so the first step goes from 0
// over "foo " to 4. The change from Chinese to Latin at 15 is an edge although no space is there.
TEST_F(EditTest, CtrlArrowsStopAtWordEdges) {
  THeadlessWindow& w = Show();
  Edit->SetText(u"foo bar-baz, 中文abc");
  std::vector<Integer> right, left;
  // Seven steps reach the end at 18, and the caret then stands where the way back has to start.
  for (int i = 0; i < 7; ++i) {
    w.Key(VK_RIGHT, kCtrl);
    right.push_back(Edit->SelStart());
  }
  for (int i = 0; i < 7; ++i) {
    w.Key(VK_LEFT, kCtrl);
    left.push_back(Edit->SelStart());
  }
  EXPECT_EQ(right, (std::vector<Integer>{4, 7, 8, 11, 13, 15, 18}));
  EXPECT_EQ(left, (std::vector<Integer>{15, 13, 11, 8, 7, 4, 0}));
}

// Positions inside a pair are moved outwards: a start goes before the pair, an end goes after it.
// For start 2 and length 2 the start first becomes 1, and the length is then counted from there,
// giving 1 to 3 and not 1 to 4. A negative length selects backwards: 4 with -3 covers 1 to 4.
TEST_F(EditTest, SelectionApiCountsUnitsAndNeverSplitsAPair) {
  struct Case {
    const char* name;
    Integer start, length;
    Integer expectedStart, expectedLength;
    String selText;
  } cases[] = {
      {"plain", 0, 1, 0, 1, u"a"},
      {"a caret inside a pair goes before it", 2, 0, 1, 0, u""},
      {"a selection ending inside a pair takes all of it", 0, 2, 0, 3, u"a😀"},
      {"a start inside a pair moves before it", 2, 2, 1, 2, u"😀"},
      {"backwards", 4, -3, 1, 3, u"😀b"},
      {"clamped to the text", 9, 9, 4, 0, u""},
  };
  // No window is shown in this test, so the selection properties have to work on the edit alone.
  Edit->SetText(u"a😀b");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->SetSelStart(c.start);
    Edit->SetSelLength(c.length);
    EXPECT_EQ(Edit->SelStart(), c.expectedStart);
    EXPECT_EQ(Edit->SelLength(), c.expectedLength);
    EXPECT_EQ(ToUtf8(Edit->SelText()), ToUtf8(c.selText));
  }
  // Replaces the two units of the pair by one, so the caret after the new character is at 1 + 1 =
  // 2.
  Edit->SetSelStart(1);
  Edit->SetSelLength(2);
  Edit->SetSelText(u"中");
  EXPECT_EQ(Edit->Text(), u"a中b");
  EXPECT_EQ(Edit->SelStart(), 2);
}

// The text has 14 units: "hello" from 0, "world" from 6 and the two Chinese characters from 12. A
// double-click at 7 therefore selects 6 to 11, and one at 12 selects 12 to 14, in both cases
// without the space beside the word.
TEST_F(EditTest, MouseClicksDragsAndDoubleClicksSelect) {
  struct Case {
    const char* name;
    std::function<void(THeadlessWindow&, TEdit*)> act;
    Integer expectedStart, expectedLength;
  } cases[] = {
      {"click places the caret",
       [](auto& w, auto* e) {
         TPoint p = At(e, 3);
         w.Click(p.X, p.Y);
       },
       3, 0},
      {"click past the text puts the caret at the end",
       [](auto& w, auto* e) {
         TPoint p = At(e, 0);
         // 230 pixels on from the first character is still inside the 240-pixel edit but beyond
         // the end of the text.
         w.Click(p.X + 230, p.Y);
       },
       14, 0},
      {"drag selects",
       [](auto& w, auto* e) {
         TPoint a = At(e, 1), b = At(e, 4);
         w.MouseMove(a.X, a.Y);
         w.MouseDown(mbLeft, a.X, a.Y);
         // The move carries ssLeft because the button is held; that is what sets a drag apart from
         // a plain move of the mouse.
         w.MouseMove(b.X, b.Y, {ssLeft});
         w.MouseUp(mbLeft, b.X, b.Y);
       },
       1, 3},
      {"drag backwards and past the edge",
       [](auto& w, auto* e) {
         TPoint a = At(e, 4);
         w.MouseMove(a.X, a.Y);
         w.MouseDown(mbLeft, a.X, a.Y);
         // The point lies left of the form itself, so the edit hears of the move only because it
         // holds the mouse capture since the press.
         w.MouseMove(-50, a.Y, {ssLeft});
         w.MouseUp(mbLeft, -50, a.Y);
       },
       0, 4},
      {"shift+click extends",
       [](auto& w, auto* e) {
         TPoint a = At(e, 2), b = At(e, 5);
         w.Click(a.X, a.Y);
         // The plain click before it sets the anchor at 2; the press with Shift moves only the
         // other end, to 5.
         w.MouseDown(mbLeft, b.X, b.Y, {ssShift});
         w.MouseUp(mbLeft, b.X, b.Y, {ssShift});
       },
       2, 3},
      {"double-click selects a word",
       [](auto& w, auto* e) {
         TPoint p = At(e, 7);
         w.Click(p.X, p.Y);
         // The first click of the pair was sent just above; the last argument marks this press as
         // the second one of a double-click.
         w.MouseDown(mbLeft, p.X, p.Y, {}, true);
         w.MouseUp(mbLeft, p.X, p.Y);
       },
       6, 5},
      {"double-click selects a run of Chinese",
       [](auto& w, auto* e) {
         TPoint p = At(e, 12);
         w.Click(p.X, p.Y);
         w.MouseDown(mbLeft, p.X, p.Y, {}, true);
         w.MouseUp(mbLeft, p.X, p.Y);
       },
       12, 2},
  };
  THeadlessWindow& w = Show();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->SetText(u"hello world 中文");
    c.act(w, Edit);
    EXPECT_EQ(Edit->SelStart(), c.expectedStart);
    EXPECT_EQ(Edit->SelLength(), c.expectedLength);
    // A capture left behind after the button is up would send later mouse input to the edit, in
    // the next case too.
    EXPECT_EQ(GetCaptureControl(), nullptr);
  }
}

// Entering with Tab selects the whole text, but entering with the mouse must leave the caret where
// the click fell, or clicking into a text would always select it.
TEST_F(EditTest, ClickAndTabFocusAndOnlyTheKeyboardSelectsAll) {
  TEdit* second = NewEdit(10, 50, 240);
  second->SetText(u"hello");
  THeadlessWindow& w = Show();
  ASSERT_EQ(Form->ActiveControl(), Edit);
  w.Key(VK_TAB);
  EXPECT_EQ(Form->ActiveControl(), second);
  EXPECT_EQ(second->SelLength(), 5);
  // Takes the focus back to the first edit, so that the click below really is what brings the
  // focus to the second.
  w.Key(VK_TAB, kShift);
  TPoint p = At(second, 2);
  w.Click(p.X, p.Y);
  EXPECT_EQ(Form->ActiveControl(), second);
  EXPECT_EQ(second->SelStart(), 2);
  EXPECT_EQ(second->SelLength(), 0);
  EXPECT_EQ(w.CursorAt(p.X, p.Y), crIBeam);
}

// Each case starts from "hello" with "el" selected. Pasting "\r\nA\r\n\nB\n" drops the breaks at
// both ends and turns the run in the middle into one space, so "A B" replaces "el" and the text is
// "hA Blo". A refused copy or cut leaves the old clipboard as it was.
TEST_F(EditTest, Clipboard) {
  struct Case {
    const char* name;
    Char passwordChar;
    bool readOnly;
    String clipboard;
    Word key;  // with Ctrl
    String expected;
    String expectedClipboard;
  } cases[] = {
      {"copy", 0, false, u"old", 'C', u"hello", u"el"},
      {"cut", 0, false, u"old", 'X', u"hlo", u"el"},
      {"paste replaces the selection", 0, false, u"XY", 'V', u"hXYlo", u"XY"},
      {"line breaks inside become one space, at the ends none", 0, false, u"\r\nA\r\n\nB\n", 'V', u"hA Blo",
       u"\r\nA\r\n\nB\n"},
      {"a password is not copied", u'*', false, u"old", 'C', u"hello", u"old"},
      {"nor cut", u'*', false, u"old", 'X', u"hello", u"old"},
      {"read-only copies", 0, true, u"old", 'C', u"hello", u"el"},
      {"but does not cut", 0, true, u"old", 'X', u"hello", u"old"},
      {"nor paste", 0, true, u"XY", 'V', u"hello", u"XY"},
  };
  THeadlessWindow& w = Show();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->SetPasswordChar(c.passwordChar);
    Edit->SetReadOnly(c.readOnly);
    Edit->SetText(u"hello");
    Edit->SetSelStart(1);
    Edit->SetSelLength(2);
    Headless().SetClipboardText(c.clipboard);
    w.Key(c.key, kCtrl);
    EXPECT_EQ(ToUtf8(Edit->Text()), ToUtf8(c.expected));
    EXPECT_EQ(ToUtf8(Headless().ClipboardText()), ToUtf8(c.expectedClipboard));
  }
  // The last case leaves the edit read-only with the text "hello", and the messages below build on
  // that text. Clearing 1 to 4 leaves "ho", and the undo message returns 1 when it has taken the
  // change back.
  Edit->SetPasswordChar(0);
  Edit->SetReadOnly(false);
  Edit->SetSelStart(1);
  Edit->SetSelLength(3);
  Edit->Perform(WM_CLEAR, 0, 0);
  EXPECT_EQ(Edit->Text(), u"ho");
  EXPECT_EQ(Edit->Perform(WM_UNDO, 0, 0), 1);
  EXPECT_EQ(Edit->Text(), u"hello");
}

// An assistive technology hears of each edit exactly what comparing the
// text before and after it would tell, whether the edit's own record of the
// change is used or (several changes, a new mask) the texts are compared;
// a step of two characters at the end of each case checks, by comparing,
// that the text kept from the edits is the text.
TEST_F(EditTest, AccessibleEventsOfAnEditAreThoseOfComparingTheTexts) {
  struct Case {
    const char* name;
    String text;
    Integer selStart, selLength;
    Char passwordChar;
    // Each inner list is the input between two looks at the form. Both halves of a pair stand in
    // one list, so that no look falls between them.
    std::vector<std::vector<TInput>> steps;
  } cases[] = {
      {"typing in the middle", u"hello", 2, 0, 0, {{C(u'x')}, {C(u'y')}}},
      {"typing here, then at the end, then at the start", u"hello", 2, 0, 0,
       {{C(u'x')}, {K(VK_END)}, {C(u'y')}, {K(VK_HOME)}, {C(u'z')}, {K(VK_RIGHT)}, {K(VK_DELETE)}}},
      {"typing a letter its neighbours repeat", u"aaaa", 2, 0, 0, {{C(u'a')}}},
      {"Backspace and Delete", u"hello", 3, 0, 0, {{K(VK_BACK)}, {K(VK_DELETE)}}},
      {"Ctrl+Backspace takes a word", u"foo bar", 7, 0, 0, {{K(VK_BACK, kCtrl)}}},
      {"typing over a selection", u"hello", 1, 2, 0, {{C(u'E')}}},
      {"typing over a selection the same letter", u"hello", 1, 1, 0, {{C(u'e')}, {C(u'x')}}},
      {"pasting over a selection, then undo", u"hello", 1, 3, 0, {{K('V', kCtrl)}, {K('Z', kCtrl)}}},
      {"cutting", u"hello", 1, 3, 0, {{K('X', kCtrl)}}},
      {"several changes between two looks", u"hello", 5, 0, 0, {{T(u"xy")}}},
      {"a pair typed, then taken back", u"ab", 1, 0, 0, {{C(0xD83D), C(0xDE00)}, {K(VK_BACK)}}},
      {"a pair over one that shares its first half", u"a\U0001F600b", 1, 2, 0, {{C(0xD83D), C(0xDE01)}}},
      {"typing behind a mask", u"secret", 6, 0, u'*', {{C(u'x')}, {K(VK_BACK)}, {K(VK_BACK)}}},
  };
  THeadlessWindow& w = Show();
  Edit->SetFocus();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Takes off the mask of the case before, so that the new text is set unmasked and the mask
    // arrives only with the first step.
    Edit->SetPasswordChar(0);
    Edit->SetText(c.text);
    Edit->SetSelStart(c.selStart);
    Edit->SetSelLength(c.selLength);
    Headless().SetClipboardText(u"XY");
    std::vector<std::vector<TInput>> steps = c.steps;
    steps.push_back({T(u"zz")});
    for (std::size_t i = 0; i < steps.size(); ++i) {
      // Brings the window up to date and throws away the events of the setup or of the step
      // before. The description taken next then matches the point from which new events are
      // counted.
      w.RunUpdate();
      w.TakeAccessibleEvents();
      const std::vector<TAccessibleNode> before = DescribeForm(*Form);
      // The mask comes between two looks, with the first step.
      if (i == 0) Edit->SetPasswordChar(c.passwordChar);
      Run(w, steps[i]);
      w.RunUpdate();
      // The expected events come from comparing the two descriptions, not from a written list. The
      // emoji U+1F600 and U+1F601 share their first unit, so a comparison by units alone would
      // find only the second half changed.
      EXPECT_EQ(w.TakeAccessibleEvents(), AccessibleChanges(before, DescribeForm(*Form))) << ToUtf8(Edit->Text());
    }
  }
}

// The edit starts with the caret at 3. The one Left key moves it to 2, and nothing else in the
// list may have an effect, Ctrl+Z included.
TEST_F(EditTest, ReadOnlyRefusesEveryEdit) {
  THeadlessWindow& w = Show();
  Edit->SetText(u"abc");
  Edit->SetSelStart(3);
  Edit->SetReadOnly(true);
  Run(w, {T(u"x"), K(VK_BACK), K(VK_LEFT), K(VK_DELETE), K(VK_BACK, kCtrl), K('Z', kCtrl)});
  EXPECT_EQ(Edit->Text(), u"abc");
  EXPECT_EQ(Edit->SelStart(), 2) << "the caret still moves";
}

// Only the digits 0 to 9 pass: of the typed text 1 and 2 remain, while the Arabic and the
// full-width three are refused. Typing is filtered by character, but a paste is taken or refused
// as a whole, and the line break at the end of "34\r\n" is gone before the check is made.
TEST_F(EditTest, DigitsOnlyStyleRefusesOtherCharacters) {
  THeadlessWindow& w = Show();
  HWND wnd = Edit->Handle();
  // Adds the one bit to the style that is there, so the window's other style bits stay as they
  // are.
  SetWindowLongW(wnd, GWL_STYLE, GetWindowLongW(wnd, GWL_STYLE) | static_cast<Integer>(ES_NUMBER));
  w.Type(u"1a2 ٣３-");
  EXPECT_EQ(Edit->Text(), u"12");
  Headless().SetClipboardText(u"5x");
  w.Key('V', kCtrl);
  EXPECT_EQ(Edit->Text(), u"12") << "a paste with a non-digit is refused whole";
  Headless().SetClipboardText(u"34\r\n");
  w.Key('V', kCtrl);
  EXPECT_EQ(Edit->Text(), u"1234");
  // The edit follows the style as it is at the time of the input, so taking the bit away lets
  // letters in again at once.
  SetWindowLongW(wnd, GWL_STYLE, GetWindowLongW(wnd, GWL_STYLE) & ~static_cast<Integer>(ES_NUMBER));
  w.Type(u"a");
  EXPECT_EQ(Edit->Text(), u"1234a");
}

// The limit counts units, not characters, and 0 means none. With a limit of 2 and the text "a" one
// unit is left, which is too little for an emoji, so nothing is inserted instead of half a pair.
// Replacing a selection counts what it frees: in "abc" with one unit selected there is room for
// one.
TEST_F(EditTest, MaxLengthLimitsTypingAndPasting) {
  struct Case {
    const char* name;
    Integer max;
    String text;
    Integer selStart, selLength;
    TInput input;
    String clipboard;
    String expected;
  } cases[] = {
      {"typing stops at the limit", 3, u"ab", 2, 0, T(u"cd"), u"", u"abc"},
      {"typing over a selection fits", 3, u"abc", 0, 1, T(u"X"), u"", u"Xbc"},
      {"a paste is cut to fit", 3, u"ab", 2, 0, K('V', kCtrl), u"xyz", u"abx"},
      {"a paste never splits a pair", 2, u"a", 1, 0, K('V', kCtrl), u"😀", u"a"},
      {"a typed pair needs room for both halves", 2, u"a", 1, 0, T(u"😀"), u"", u"a"},
      {"no limit", 0, u"ab", 2, 0, T(u"cdef"), u"", u"abcdef"},
  };
  THeadlessWindow& w = Show();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->SetMaxLength(c.max);
    Edit->SetText(c.text);
    Edit->SetSelStart(c.selStart);
    Edit->SetSelLength(c.selLength);
    Headless().SetClipboardText(c.clipboard);
    Run(w, {c.input});
    EXPECT_EQ(ToUtf8(Edit->Text()), ToUtf8(c.expected));
  }
  EXPECT_THROW(Edit->SetMaxLength(-1), Exception);
}

// Setting the same text again is no change, and neither is a caret move. The handler reads the
// text during the call, so the list also shows that the text is already new when the event comes:
// "a", then "ab", then "b" after Left and Backspace take the a away.
TEST_F(EditTest, OnChangeFollowsEveryChangeOfTheText) {
  struct TSink : TObject {
    std::vector<String> seen;
    // The cast holds because the sink is attached to a TEdit only.
    void Changed(TObject* Sender) { seen.push_back(static_cast<TEdit*>(Sender)->Text()); }
  } sink;
  Edit->SetOnChange(Event<&TSink::Changed>(&sink));
  THeadlessWindow& w = Show();
  Edit->SetText(u"a");
  Edit->SetText(u"a");
  w.Key(VK_END);
  w.Type(u"b");
  w.Key(VK_LEFT);
  w.Key(VK_BACK);
  EXPECT_EQ(sink.seen, (std::vector<String>{u"a", u"ab", u"b"}));
}

TEST_F(EditTest, CaretBlinksWithATimerOnlyWhileFocused) {
  THeadlessWindow& w = Show();
  const TCaretBlink blink = Headless().CaretBlink();
  // Black means that the caret shows; white is the background with the caret hidden.
  auto caretPixel = [&] {
    TRect caret = w.ImeArea();
    return w.Pixel(caret.Left, (caret.Top + caret.Bottom) / 2);
  };
  EXPECT_EQ(Headless().ActiveTimers(), 1u);
  EXPECT_EQ(caretPixel(), 0x000000u);
  Headless().AdvanceTime(blink.ShownMs());
  EXPECT_EQ(caretPixel(), 0xFFFFFFu);
  // Typed while the caret is hidden, so the black pixel comes from the typing and not from the
  // clock.
  w.Type(u"a");
  EXPECT_EQ(caretPixel(), 0x000000u) << "typing shows the caret at once";
  Headless().AdvanceTime(blink.ShownMs());
  EXPECT_EQ(caretPixel(), 0xFFFFFFu);
  Headless().AdvanceTime(blink.HiddenMs());
  EXPECT_EQ(caretPixel(), 0x000000u);

  w.SetActive(false);
  EXPECT_EQ(Headless().ActiveTimers(), 0u);
  EXPECT_EQ(caretPixel(), 0xFFFFFFu);
  // Ten whole cycles pass without a timer coming back, so an inactive window does no work for its
  // caret.
  Headless().AdvanceTime(10 * blink.CycleMs);
  EXPECT_EQ(Headless().ActiveTimers(), 0u);
  w.SetActive(true);
  EXPECT_EQ(Headless().ActiveTimers(), 1u);
  Form->FocusControl(nullptr);
  EXPECT_EQ(Headless().ActiveTimers(), 0u);
  // Focus the edit again first, so that a timer is there for the hidden form's next tick to end.
  Edit->SetFocus();
  Form->Hide();  // no focus message: the next tick notices
  Headless().AdvanceTime(blink.ShownMs());
  EXPECT_EQ(Headless().ActiveTimers(), 0u);
}

// The caret's schedule under the desktop's settings: each step moves the
// clock on by Ms from the last step and says what shows then.
TEST_F(EditTest, CaretFollowsTheDesktopBlinkSettings) {
  struct TStep {
    Cardinal Ms;
    bool Shown;
    // The number of timers running after the step; 0 means that the caret has stopped blinking and
    // costs nothing more.
    size_t Timers;
  };
  struct TCase {
    const char* Name;
    TCaretBlink Blink;
    std::vector<TStep> Steps;
  };
  // The blinking ends with the shown stretch in which the time runs out, not at that moment, so
  // the caret never freezes hidden. In the short cycle a second passes within the stretch from 900
  // to 1100 ms, so the timer still runs at 1099 and is gone at 1100. In the usual one ten seconds
  // fall between 9600 and 10400, and the steps add up to 800 + 400 + 9199 = 10399 and then 10400.
  const TCase cases[] = {
      // Shown 200 ms, hidden 100 ms; after a second it stays shown.
      {"short cycle",
       {true, 300, 1},
       {{199, true, 1}, {1, false, 1}, {99, false, 1}, {1, true, 1}, {799, true, 1}, {1, true, 0}, {5000, true, 0}}},
      // The desktop's usual: 800 ms shown, 400 hidden, ten seconds in all.
      {"usual cycle", {true, 1200, 10}, {{800, false, 1}, {400, true, 1}, {9199, true, 1}, {1, true, 0}}},
      {"blinking off", {false, 1200, 10}, {{0, true, 0}, {60000, true, 0}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Headless().SetCaretBlink(c.Blink);
    THeadlessWindow& w = Show();
    Edit->SetFocus();
    w.Key(VK_SHIFT);  // the schedule starts from the last key
    Cardinal at = 0;
    for (const TStep& step : c.Steps) {
      Headless().AdvanceTime(step.Ms);
      at += step.Ms;
      EXPECT_EQ(CaretShown(w), step.Shown) << "at " << at << " ms";
      EXPECT_EQ(Headless().ActiveTimers(), step.Timers) << "at " << at << " ms";
    }
    // The next case changes the settings while the form is hidden and then shows it again.
    Form->Hide();
  }
}

TEST_F(EditTest, InputAndNewSettingsRestartTheStoppedCaret) {
  // A cycle of 300 ms that blinks for one second, so the 2000 ms at the start of each round are
  // enough for the caret to stop.
  const TCaretBlink blink{true, 300, 1};
  Headless().SetCaretBlink(blink);
  THeadlessWindow& w = Show();
  TEdit* other = NewEdit(10, 50, 100);
  const TPoint inEdit = Edit->WindowClientOffset();
  const std::pair<const char*, std::function<void()>> inputs[] = {
      {"a key that changes nothing", [&] { w.Key(VK_SHIFT); }},
      {"a click", [&] { w.Click(inEdit.X + 5, inEdit.Y + 5); }},
      {"a new text", [&] { Edit->SetText(u"new"); }},
      {"the focus",
       [&] {
         // The edit has the focus already, so it has to lose it first for the second call to count
         // as a new focus.
         other->SetFocus();
         Edit->SetFocus();
       }},
      {"new settings", [&] { Headless().SetCaretBlink(blink); }},
  };
  for (const auto& [name, input] : inputs) {
    SCOPED_TRACE(name);
    Headless().AdvanceTime(2000);
    ASSERT_EQ(Headless().ActiveTimers(), 0u) << "the caret has stopped blinking";
    input();
    EXPECT_EQ(Headless().ActiveTimers(), 1u);
    EXPECT_TRUE(CaretShown(w));
    // Hidden after exactly one shown stretch, so the schedule began again at the input and did not
    // just go on.
    Headless().AdvanceTime(blink.ShownMs());
    EXPECT_FALSE(CaretShown(w));
  }

  w.Key(VK_SHIFT);
  EXPECT_TRUE(CaretShown(w)) << "a key shows the hidden caret at once";

  // Hides the caret first, because turning blinking off must not only end the timer but also bring
  // a hidden caret back.
  Headless().AdvanceTime(blink.ShownMs());
  Headless().SetCaretBlink({false, 300, 1});
  EXPECT_EQ(Headless().ActiveTimers(), 0u) << "blinking turned off while it blinked";
  EXPECT_TRUE(CaretShown(w));
}

// The edit is only 80 pixels wide, so the sentence cannot fit and the line must scroll. The
// caret's area has to stay between the margins computed here, and a short new text has to bring
// the line back to its start.
TEST_F(EditTest, ScrollsToKeepTheCaretVisible) {
  Edit->SetWidth(80);
  THeadlessWindow& w = Show();
  TPoint client = Edit->WindowClientOffset();
  const Integer left = client.X + TCustomEdit::TextMargin;
  const Integer right = client.X + Edit->ClientWidth() - TCustomEdit::TextMargin;
  w.Type(u"the quick brown fox jumps over the lazy dog");
  EXPECT_EQ(w.ImeArea().Right, right) << "the caret at the right edge";
  w.Key(VK_HOME);
  EXPECT_EQ(w.ImeArea().Left, left);
  w.Key(VK_END);
  EXPECT_EQ(w.ImeArea().Right, right);
  w.Key(VK_BACK);
  EXPECT_EQ(w.ImeArea().Right, right) << "the text follows a deletion at its end";
  Edit->SetText(u"short");
  EXPECT_EQ(w.ImeArea().Left, left);
}

// A moved caret repaints a stretch of the box only: what shows then is
// what a repaint of the whole window shows, in a short line and in a long
// one (drawn in pieces), upright and slanted (glyphs that reach past
// their piece).
TEST_F(EditTest, CaretMovesShowWhatAWholeRepaintShows) {
  THeadlessWindow& w = Show();
  Edit->SetFocus();
  auto pixels = [&] { return Pixels(w); };
  const String longText = LongLine();
  const std::vector<TInput> moves = {K(VK_RIGHT, kCtrl), K(VK_RIGHT, kCtrl), K(VK_LEFT, kCtrl), K(VK_RIGHT),
                                     K(VK_LEFT),         K(VK_END),          K(VK_HOME)};
  for (const String& text : {String(u"fly jiffy 增强版 Wolf, f/j"), longText}) {
    for (const TFontStyles style : {TFontStyles{}, TFontStyles{fsItalic}}) {
      Edit->Font()->SetStyle(style);
      Edit->SetText(text);
      Edit->SetSelStart(static_cast<Integer>(text.size()) / 2);
      for (std::size_t i = 0; i < moves.size(); ++i) {
        Run(w, {moves[i]});
        // Taken before the whole form is invalidated; the other way round the full repaint would
        // be compared with itself.
        const std::vector<unsigned char> moved = pixels();
        Form->Invalidate();
        EXPECT_TRUE(moved == pixels()) << "move " << i << " in " << text.size() << " units, italic "
                                       << style.Contains(fsItalic);
      }
    }
  }
}

// Typing and deleting at the caret repaint what the edit changed only,
// and a line that scrolls moves its pixels: what shows then is what a
// repaint of the whole window shows, with the caret inside the line and at
// its right edge (scrolling with every key), upright and slanted, in a
// short line and in a long one, at device scales 1 and 2. The edits
// include a letter that joins the one before it (f, i), a taller glyph
// and a word deleted whole.
TEST_F(EditTest, EditsAtTheCaretShowWhatAWholeRepaintShows) {
  THeadlessWindow& w = Show();
  Edit->SetFocus();
  auto pixels = [&] { return Pixels(w); };
  const String longText = LongLine();
  // The two Backspaces take away the Chinese character and the space, so the W lands right behind
  // "xfi" and Ctrl+Backspace then has a word of several letters to delete.
  const std::vector<TInput> edits = {C(u'x'),         C(u'f'),      C(u'i'),   C(u' '),           T(u"增"),
                                     K(VK_BACK),      K(VK_BACK),   C(u'W'),   K(VK_BACK, kCtrl), K(VK_DELETE),
                                     K(VK_LEFT, kCtrl), K(VK_DELETE), C(u'y')};
  for (const Integer scale : {1, 2}) {
    w.SetScaleFactor(scale);
    for (const String& text : {String(u"fly jiffy 增强版 Wolf, f/j"), longText}) {
      for (const TFontStyles style : {TFontStyles{}, TFontStyles{fsItalic}}) {
        for (const Integer caret : {static_cast<Integer>(text.size()) / 2, static_cast<Integer>(text.size())}) {
          Edit->Font()->SetStyle(style);
          Edit->SetText(text);
          Edit->SetSelStart(caret);
          // Paints everything once before the edits. Otherwise the repaint still pending from the
          // new text would cover the first edit, and its partial repaint would go untested.
          Form->Invalidate();
          w.Snapshot();
          for (std::size_t i = 0; i < edits.size(); ++i) {
            Run(w, {edits[i]});
            const std::vector<unsigned char> edited = pixels();
            Form->Invalidate();
            EXPECT_TRUE(edited == pixels()) << "edit " << i << " in " << text.size() << " units from " << caret
                                            << ", italic " << style.Contains(fsItalic) << ", scale " << scale;
          }
        }
      }
    }
  }
}

// A composition belongs to the input method until it is committed: it moves the caret's area,
// where the candidate window goes, but Text stays "ab". An empty composition must put the area
// back exactly, and only the typed result enters the text.
TEST_F(EditTest, InputMethodCompositionShowsAtTheCaretWithoutChangingTheText) {
  THeadlessWindow& w = Show();
  EXPECT_TRUE(w.ImeFocus());
  w.Type(u"ab");
  const TRect before = w.ImeArea();
  w.ImePreedit(u"zhong", 5);
  EXPECT_EQ(Edit->Text(), u"ab");
  EXPECT_GT(w.ImeArea().Left, before.Left + 20) << "the caret at the end of the composition";
  w.ImePreedit(u"", 0);
  EXPECT_EQ(w.ImeArea(), before);
  w.Type(u"中");
  EXPECT_EQ(Edit->Text(), u"ab中");

  Edit->SetReadOnly(true);
  const TRect readOnly = w.ImeArea();
  w.ImePreedit(u"zhong", 5);
  EXPECT_EQ(w.ImeArea(), readOnly) << "nothing to compose in a read-only box";
  Form->FocusControl(nullptr);
  EXPECT_FALSE(w.ImeFocus());
}

TEST_F(EditTest, PaintsTextSelectionAndMaskWithTheLiveColours) {
  Edit->SetText(u"MMMM");
  Edit->SetColor(clWhite);
  THeadlessWindow& w = Show();
  Edit->SelectAll();
  TPoint origin = Edit->WindowClientOffset();
  const TRect caret = w.ImeArea();
  // Above the glyphs, inside the line: the selection's background.
  const Integer x = (origin.X + caret.Left) / 2, y = caret.Top + 1;
  EXPECT_EQ(w.Pixel(x, y), 0x0078D7u) << "clHighlight";
  EXPECT_EQ(w.Pixel(origin.X + 1, origin.Y + 1), 0xFFFFFFu) << "Color";
  Form->FocusControl(nullptr);
  EXPECT_EQ(w.Pixel(x, y), 0xFFFFFFu) << "hidden without the focus";
  Edit->SetHideSelection(false);
  EXPECT_EQ(w.Pixel(x, y), 0x0078D7u);

  // A password shows one mask character per character, a pair included.
  TEdit* masked = NewEdit(10, 50, 240);
  TEdit* plain = NewEdit(10, 90, 240);
  masked->SetText(u"a😀b");
  masked->SetPasswordChar(u'*');
  plain->SetText(u"***");
  // The masked text has four units but three characters, so it must look the same as a plain
  // "***". The edits sit at the same left position 40 pixels apart, so each of the 26 rows is
  // compared with the one 40 rows below, over 240 pixels of 4 bytes. Nothing has the focus here,
  // so no caret disturbs the comparison.
  cairo_surface_t* s = w.Snapshot();
  const int stride = cairo_image_surface_get_stride(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  for (int row = 0; row < 26; ++row) {
    const unsigned char* a = data + (50 + row) * stride + 10 * 4;
    const unsigned char* b = data + (90 + row) * stride + 10 * 4;
    ASSERT_EQ(std::memcmp(a, b, 240 * 4), 0) << "row " << row;
  }
}

TEST_F(EditTest, ContextMenuOffersTheEditCommands) {
  std::vector<TPopupMenuItem> offered;
  TPoint shownAt;
  String choice;
  THeadlessWindow& w = Show();
  // Stands in for the user: it keeps the items and the position of the menu and returns the index
  // of the first item whose caption equals choice, or -1 if there is none.
  w.SetPopupMenuHook([&](TPoint Client, const std::vector<TPopupMenuItem>& Items) {
    offered = Items;
    shownAt = Client;
    for (size_t i = 0; i < Items.size(); ++i) {
      if (Items[i].Caption == choice) return static_cast<Integer>(i);
    }
    return -1;
  });
  // Writes the last menu as one sign per item: + enabled, - disabled, | for an item without a
  // caption, which is a separator.
  auto states = [&] {
    std::string out;
    for (const auto& item : offered) out += item.Caption.empty() ? '|' : item.Enabled ? '+' : '-';
    return out;
  };
  Edit->SetText(u"hello");
  Edit->SetSelStart(5);
  Headless().SetClipboardText(u"");
  TPoint p = At(Edit, 2);
  w.MouseDown(mbRight, p.X, p.Y);
  w.MouseUp(mbRight, p.X, p.Y);
  ASSERT_EQ(offered.size(), 8u);
  EXPECT_EQ(offered[0].Caption, u"&Undo");
  EXPECT_EQ(states(), "-|----|+") << "undo, cut, copy, paste, delete, select all";
  EXPECT_EQ(shownAt, p);
  EXPECT_EQ(Edit->SelStart(), 5) << "a right click leaves the caret";

  choice = u"Select &All";
  w.Key(VK_APPS);
  EXPECT_EQ(Edit->SelLength(), 5);
  choice = u"Cu&t";
  // The states are those at the moment the menu opened, before the cut: the whole text is
  // selected, so cut, copy and delete are on and select all is off, while the clipboard is still
  // empty and paste is off.
  w.Key(VK_APPS);
  EXPECT_EQ(states(), "-|++-+|-");
  EXPECT_EQ(Edit->Text(), u"");
  EXPECT_EQ(Headless().ClipboardText(), u"hello");
  choice = u"&Undo";
  // Now the text is empty and the clipboard holds "hello", so only undo and paste are on, and undo
  // brings the text back.
  w.Key(VK_APPS);
  EXPECT_EQ(states(), "+|--+-|-");
  EXPECT_EQ(Edit->Text(), u"hello");
}

// Reads the edit from the text form of a resource into the existing form and checks that each
// property in it reaches its setter. ReadOnly and AutoSelect are given the opposite of their
// defaults, so a property that was skipped would show.
TEST_F(EditTest, PublishedPropertiesComeFromTheFormResource) {
  ReadComponentFromText(
      "object Form1: TForm\n"
      "  object e: TEdit\n"
      "    Left = 5\n"
      "    MaxLength = 4\n"
      "    PasswordChar = '*'\n"
      "    ReadOnly = True\n"
      "    AutoSelect = False\n"
      "    Text = '中文'\n"
      "  end\n"
      "end\n",
      Form, u"test.txt");
  auto* e = dynamic_cast<TEdit*>(Form->FindComponent(u"e"));
  // Stops the test here if the reader made no such component or one of another class, since the
  // lines below use the pointer.
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Parent(), Form);
  EXPECT_EQ(e->Left(), 5);
  EXPECT_EQ(e->MaxLength(), 4);
  EXPECT_EQ(e->PasswordChar(), u'*');
  EXPECT_TRUE(e->ReadOnly());
  EXPECT_FALSE(e->AutoSelect());
  EXPECT_EQ(e->Text(), u"中文");
}

}  // namespace
