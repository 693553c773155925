/*
 * Checks the text model behind an edit box without opening a window: each test loads a TEditText
 * through Holding, applies moves or edits, and compares text, caret and selection. Positions are
 * offsets in UTF-16 units, so an emoji outside the BMP takes two of them. Most tests are tables of
 * cases whose name goes into a trace, which tells a failing row apart. FoldCase is the one free
 * function tested here and needs no editor.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "controls/EditText.h"

namespace {

// SetText leaves the caret at 0 and nothing to undo, which the first undo case below pins down.
TEditText Holding(const String& Text) {
  TEditText t;
  t.SetText(Text);
  return t;
}

// A move to the right also passes the spaces after a run, so from 0 in "foo bar" it stops at 4,
// not 3. The left moves visit the same stops in reverse, with 0 in place of the end.
TEST(EditTextTest, WordMovesStopAtTheEdgesOfRunsOfOneKind) {
  struct Case {
    const char* name;
    String text;
    std::vector<Integer> right;  // from 0 to the end
    std::vector<Integer> left;   // from the end to 0
  } cases[] = {
      {"letters, dashes and commas", u"foo bar-baz, qux", {4, 7, 8, 11, 13, 16}, {13, 11, 8, 7, 4, 0}},
      {"digits and underscores join letters", u"x_1 = 2", {4, 6, 7}, {6, 4, 0}},
      {"Chinese against Latin", u"abc中文def", {3, 5, 8}, {5, 3, 0}},
      {"full-width punctuation parts Chinese", u"中文，日本語。", {2, 3, 6, 7}, {6, 3, 2, 0}},
      {"kana with its length and iteration marks", u"カード こゝろ", {4, 7}, {4, 0}},
      {"Hangul", u"한국어 text", {4, 8}, {4, 0}},
      {"ideographs beyond the BMP are pairs", u"𠀀𠀁 a", {5, 6}, {5, 0}},
      {"emoji are symbols, apart from letters", u"hi😀😀there", {2, 6, 11}, {6, 2, 0}},
      {"a skin tone stays with its emoji", u"a👍🏽b", {1, 5, 6}, {5, 1, 0}},
      {"a joined emoji sequence is one run", u"x👨‍👩‍👧y", {1, 9, 10}, {9, 1, 0}},
      {"a combining accent stays with its letter", u"cafe\u0301 ok", {6, 8}, {6, 0}},
      {"no-break, ideographic and zero-width spaces part words", u"a\u00A0b\u3000c\u200Bd", {2, 4, 6, 7},
       {6, 4, 2, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TEditText t = Holding(c.text);
    std::vector<Integer> right, left;
    // The assignment inside the call makes each stop the next start. The loop ends only at
    // Length(), so WordRight has to advance every time.
    for (Integer i = 0; i < t.Length();) right.push_back(i = t.WordRight(i));
    for (Integer i = t.Length(); i > 0;) left.push_back(i = t.WordLeft(i));
    EXPECT_EQ(right, c.right);
    EXPECT_EQ(left, c.left);
  }
}

// Unlike the word moves, WordAt counts spaces as a run of their own: position 2 in "a   b" gives 1
// to 4.
TEST(EditTextTest, WordAtIsTheRunHoldingAPosition) {
  struct Case {
    const char* name;
    String text;
    Integer at;
    // The span is half open: To is one past the last unit, and an empty text gives 0 to 0.
    Integer from, to;
  } cases[] = {
      {"inside a word", u"hello world", 7, 6, 11},
      {"the end takes the last run", u"hello world", 11, 6, 11},
      {"spaces are a run too", u"a   b", 2, 1, 4},
      {"inside a pair means the pair", u"a😀😀b", 2, 1, 5},
      {"a run of Chinese", u"hello 中文", 6, 6, 8},
      {"nothing in an empty text", u"", 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The temporary editor is gone after this statement; the checks use only the two offsets.
    const TEditText::TSpan span = Holding(c.text).WordAt(c.at);
    EXPECT_EQ(span.From, c.from);
    EXPECT_EQ(span.To, c.to);
  }
}

TEST(EditTextTest, CharacterMovesStepOverWholePairsOnly) {
  // A lone half is a character of its own.
  const TEditText t = Holding(u"a😀b\xD800");
  // The units are a at 0, the pair at 1 and 2, b at 3 and the lone half at 4, so the end is 5.
  EXPECT_EQ(t.CharRight(1), 3);
  EXPECT_EQ(t.CharLeft(3), 1);
  EXPECT_EQ(t.CharRight(4), 5);
  EXPECT_EQ(t.CharLeft(5), 4);
  // At either end a move stays where it is instead of leaving the text.
  EXPECT_EQ(t.CharLeft(0), 0);
  EXPECT_EQ(t.CharRight(5), 5);
}

// Undo swaps between two states: a second undo brings the edit back, so CanUndo stays true after
// an undo.
TEST(EditTextTest, EditsUndoInSteps) {
  using TStep = std::function<void(TEditText&)>;
  auto type = [](const char16_t* s) { return TStep([=](TEditText& t) { t.Type(s); }); };
  auto caret = [](Integer i) { return TStep([=](TEditText& t) { t.MoveCaret(i, false); }); };
  const TStep undo = [](TEditText& t) { t.Undo(); };
  // DeleteTo removes what lies between the caret and the given position. Taking that position from
  // CharLeft makes backspace remove a whole pair.
  const TStep backspace = [](TEditText& t) { t.DeleteTo(t.CharLeft(t.Caret())); };
  const TStep del = [](TEditText& t) { t.DeleteTo(t.CharRight(t.Caret())); };
  // The second argument is the end of the selection, not its length: select(1, 4) gives SelStart 1
  // and SelLength 3.
  auto select = [](Integer a, Integer c) { return TStep([=](TEditText& t) { t.Select(a, c); }); };
  struct Case {
    const char* name;
    String text;
    std::vector<TStep> steps;
    String expected;
    Integer selStart, selLength;
    bool canUndo;
  } cases[] = {
      {"nothing to undo after SetText", u"ab", {undo}, u"ab", 0, 0, false},
      {"a run of typing is one step", u"", {type(u"a"), type(u"b"), undo}, u"", 0, 0, true},
      {"undoing again redoes", u"", {type(u"a"), type(u"b"), undo, undo}, u"ab", 2, 0, true},
      {"a caret move ends a run", u"", {type(u"a"), caret(0), type(u"b"), undo}, u"a", 0, 0, true},
      {"deleting after typing is a step of its own",
       u"", {type(u"ab"), backspace, backspace, undo}, u"ab", 2, 0, true},
      {"a paste is a step of its own",
       u"", {type(u"a"), [](TEditText& t) { t.Paste(u"b"); }, undo}, u"a", 1, 0, true},
      {"a deletion edge inside a pair takes the pair",
       u"a😀b", {caret(1), [](TEditText& t) { t.DeleteTo(2); }}, u"ab", 1, 0, true},
      {"a run of deleting on both sides of the caret is one step",
       u"abcdef", {caret(3), backspace, del, del, undo}, u"abcdef", 3, 0, true},
      {"and undoing it again deletes the same",
       u"abcdef", {caret(3), backspace, del, del, undo, undo}, u"abf", 2, 0, true},
      {"typing over a selection undoes to the selection",
       u"abcdef", {select(1, 4), type(u"x"), type(u"y"), undo}, u"abcdef", 1, 3, true},
      {"SetSelText forgets undo",
       u"ab", {type(u"x"), [](TEditText& t) { t.SetSelText(u"y"); }}, u"xyab", 2, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TEditText t = Holding(c.text);
    // The steps share one editor, so their order matters. From "abcdef" with the caret at 3,
    // backspace removes c, and two deletes remove d and e, leaving "abf" with the caret at 2.
    for (const TStep& step : c.steps) step(t);
    EXPECT_EQ(ToUtf8(t.Text()), ToUtf8(c.expected));
    EXPECT_EQ(t.SelStart(), c.selStart);
    EXPECT_EQ(t.SelLength(), c.selLength);
    EXPECT_EQ(t.CanUndo(), c.canUndo);
  }
}

TEST(EditTextTest, MaxLengthBoundsTypingAndPastingOnly) {
  TEditText t = Holding(u"ab");
  t.SetMaxLength(3);
  t.MoveCaret(2, false);
  // The text holds 2 of 3 units, so one more fits. Typing two is refused outright, while the paste
  // of "xyz" below is cut to "x".
  EXPECT_FALSE(t.Type(u"cd")) << "typing fits whole or not at all";
  EXPECT_FALSE(t.Paste(u"😀")) << "one unit of room holds no pair";
  EXPECT_TRUE(t.Paste(u"xyz"));
  EXPECT_EQ(t.Text(), u"abx");
  // SetSelText ignores the limit and takes the text to seven units, past the maximum of 3.
  EXPECT_TRUE(t.SetSelText(u"long"));
  EXPECT_EQ(t.Text(), u"abxlong");
  EXPECT_THROW(t.SetMaxLength(-1), Exception);
}

TEST(EditTextTest, FoldCaseTakesPairsWholeAndLeavesLoneHalves) {
  // U+10428 and U+10400 are one letter in two cases, each a pair.
  const String lowerPair = u"\U00010428", upperPair = u"\U00010400";
  const String high(1, u'\xD801'), low(1, u'\xDC28');
  struct Case {
    const char* name;
    String text;
    TEditCharCase charCase;
    String expected;
  } cases[] = {
      {"normal keeps", u"AbC", ecNormal, u"AbC"},
      {"upper", u"abc ß1", ecUpperCase, u"ABC ß1"},
      {"lower", u"ÀbC", ecLowerCase, u"àbc"},
      {"a pair", lowerPair + u"x", ecUpperCase, upperPair + u"X"},
      {"a pair down", u"Y" + upperPair, ecLowerCase, u"y" + lowerPair},
      {"halves the wrong way round", low + high + u"a", ecUpperCase, low + high + u"A"},
      {"a high half at the end", u"a" + high, ecUpperCase, u"A" + high},
      {"a low half alone", low + u"b", ecUpperCase, low + u"B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FoldCase(c.text, c.charCase), c.expected);
  }
}

}  // namespace
